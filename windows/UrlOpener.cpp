#include "UrlOpener.h"

#include <QDesktopServices>
#include <QUrl>

OpenResult DesktopOpener::open(const QString &url)
{
    return {QDesktopServices::openUrl(QUrl(url)) ? 42 : 2, false};
}
