#include "Startup.h"

#include "Fonts.h"
#include "WindowHints.h"
#include "frmAmd.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QLibraryInfo>
#include <QProxyStyle>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTranslator>

#include <functional>

namespace {

// Runs a call once, when the watched window has painted for the first time
// and the event loop is back: the start pays nothing for what it does.
class AfterFirstPaint final : public QObject {
public:
    AfterFirstPaint(QWidget *window, std::function<void()> call)
        : QObject(window)
        , call_(std::move(call))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(this, call_, Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void()> call_;
};

// Fusion, but the menu bar's overflow arrow, which the fixed window's two
// menus never need, is not read at start: reading Qt's icon file for it
// loads every image plugin.
class GameStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const override
    {
        if (icon == SP_ToolBarHorizontalExtensionButton)
            return {};
        return QProxyStyle::standardIcon(icon, option, widget);
    }
};

} // namespace

void SetUpApplication(QApplication &app)
{
    auto *qt = new QTranslator(&app);
    if (qt->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(new GameStyle(fusion));
    QApplication::setFont(JapaneseFont(FontSpec{Face::Gothic, 9}));
    FollowCompositorSizes(app);
}

QtStartup::QtStartup(GameState &state)
    : s_(state)
{
}

QtStartup::~QtStartup() = default;

bool QtStartup::anotherCopyRunning()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    lock_ = std::make_unique<QLockFile>(dir + QStringLiteral("/hakoron.lock"));
    lock_->setStaleLockTime(0); // a lock whose process is gone is taken over
    return !lock_->tryLock(0);
}

QString QtStartup::programFolder() const { return QCoreApplication::applicationDirPath(); }

void QtStartup::showMainWindow()
{
    sound_ = std::make_unique<ThreadedSoundPlayer>(s_.Run.AppDir);
    window_ = std::make_unique<frmAmd>(s_, Services{random_, clock_, *sound_, opener_});
    new AfterFirstPaint(window_.get(), [sound = sound_.get()] { sound->open(); });
    window_->show();
    window_->activateWindow();
}
