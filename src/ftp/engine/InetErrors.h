#pragma once

// The numbers Inet puts into ResponseCode. A refusal by the server carries the server's own reply
// code (400 to 599) with its text; failures of the connection use the numbers the transfer
// control's users know from the older platform, so the windows can act on them.
namespace InetErrors {

inline constexpr int None = 0;
// The command was cancelled by the user: nothing to report.
inline constexpr int Cancelled = 87;
inline constexpr int Timeout = 12002;
inline constexpr int OtherFailure = 12003;
inline constexpr int InvalidUrl = 12005;
inline constexpr int NameNotResolved = 12007;
inline constexpr int CannotConnect = 12029;
// The connection is gone: the window goes back to "Not Connected".
inline constexpr int ConnectionAborted = 12030;
inline constexpr int CertificateNotTrusted = 12045;
inline constexpr int SecureChannelFailed = 12157;
// Refused before anything was sent: an unknown verb, a wrong name.
inline constexpr int InvalidOperation = 35752;
// A local file could not be read, written or put in place.
inline constexpr int LocalFileFailed = 35753;
// The data stopped before the whole file arrived.
inline constexpr int IncompleteTransfer = 35755;
inline constexpr int StillExecuting = 35764;

} // namespace InetErrors
