#pragma once

#include <QString>

// What a server presented when its certificate could not be verified, for the user to judge.
struct PeerCertificate
{
    QString server;      // "host:port" the certificate was presented for
    QString fingerprint; // SHA-256 of the certificate, upper-case hex pairs joined by ':'
    QString subject;
    QString issuer;
    QString validFrom;
    QString validUntil;
    QString problem; // why it failed verification
    // The fingerprint the user trusted for this server before, when the server now shows another
    // certificate; empty for a server never trusted.
    QString trustedBefore;
};
