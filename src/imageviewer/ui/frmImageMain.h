#pragma once

#include "imageviewer/engine/ImageViewerModel.h"
#include "imageviewer/engine/PictureDecoder.h"
#include "platform/UiServices.h"

#include <QHash>
#include <QWidget>

#include <functional>

class ImageArea;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;

// The image viewer: a child window of the main window showing one picture, with the commands to
// open, save, print, copy and paste it, to size it in many ways and to pan it. Its geometry rules
// live in ImageViewerModel; this window forwards commands and events there and shows the result.
class frmImageMain : public QWidget, private ImageViewerHost
{
    Q_OBJECT

public:
    explicit frmImageMain(QWidget* parent = nullptr);
    ~frmImageMain() override;

    // The window's load steps: initial size, the command line's picture.
    void load();

    ImageViewerModel& model() { return m_model; }
    // True while a picture is being decoded.
    bool loading() const;

    // The window's file dialog; it starts where the last chosen file was.
    UiServices::FileRequest dlgCD;
    // The file the picture on show was read from (or copied or moved to); none for the placeholder, a
    // pasted picture, or after the file was deleted. A failed open leaves it as it was.
    QString currentFile() const { return m_pictureFile; }
    void setCurrentFile(const QString& path);

    // The open dialog's filter: the formats of the older design first, then every other one the
    // image plugins read.
    static QString openFilter();

    // Used by the scale dialog.
    void CenterImage();
    void FitWindowtoImage();
    // Brings menus, bars and pointers in line with the model after a command.
    void sync();

    // Commands.
    void Open();
    void SaveAs();
    void Properties();
    void Print();
    void Copy();
    void Paste();
    void Scale();
    void About();
    void showSizeMessage(ImageViewerModel::Unit unit);
    void toggleExifOrientation();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // ImageViewerHost
    ImageUnits::Tpp tpp() const override;
    QSizeF screenSize() const override;
    QSizeF windowSize() const override;
    WindowState windowState() const override;
    void setWindowState(WindowState state) override;
    bool setWindowWidth(double twips) override;
    bool setWindowHeight(double twips) override;
    void areaChanged() override;
    void sizeBarTextsChanged() override;
    std::optional<Frame> pictureFrame() const override;

    QWidget* frame() const;
    bool setFramePixels(int width, int height);
    void buildMenus();
    void buildToolBar();
    void buildSizeBar();
    QAction* addCommand(QMenu* menu, const QString& name, const QString& caption, const QString& shortcut,
                        std::function<void()> command);
    QAction* actionForKey(const QKeyEvent* event) const;
    void layoutBars();
    void run(const std::function<void()>& command);
    void square(bool fromWidth);
    void makeSquare();
    void makeRatio(int w, int h);
    void showSquareMessage();
    void toggleSizeBar();
    void areaPressed(QPoint position);
    void areaMoved(QPoint position, bool leftButton);
    void areaClicked();
    void startLoad(const QString& path, std::function<void(Result<Picture>)> done);
    // Decodes `path` and shows it as Open does; `caption`: the window takes the file's name.
    void openPicture(const QString& path, bool caption);
    void showBusy(bool busy);
    void showPicture(const Picture& picture, const QString& file);

    ImageViewerModel m_model;
    QWidget* m_canvas = nullptr;
    QToolBar* tbToolbar = nullptr;
    QWidget* Picture1 = nullptr; // the size bar
    QComboBox* Combo1 = nullptr;
    QLabel* m_percent = nullptr;
    QLabel* lblImageSize = nullptr;
    QLabel* lblFileSize = nullptr;
    ImageArea* Image1 = nullptr;
    QWidget* m_busy = nullptr;
    QTimer* m_busyDelay = nullptr;
    PictureLoader* m_loader = nullptr;
    QHash<QString, QAction*> m_actions;
    QWidget* m_watchedFrame = nullptr;
    QString m_pictureFile;
    bool m_loaded = false;
};
