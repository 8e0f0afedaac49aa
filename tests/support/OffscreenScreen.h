// SPDX-License-Identifier: MIT
// The main of a window test that needs a screen other than the offscreen
// platform's 800 x 800 at 96 dpi: the screen must be set up before the
// application exists.
#pragma once

#include <QApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <utility>

// Runs the test object T on one screen of width x height pixels at the given
// device pixel ratio, with QT_SCALE_FACTOR as given ("" for none). Without
// frame margins, the platform draws no frame around windows, as a compositor
// that draws its own title bar does.
template <class T, class... Args>
int runOnScreen(int argc, char **argv, int width, int height, int dpr, const QByteArray &scaleFactor,
                bool frameMargins = true, Args &&...testArguments)
{
    QTemporaryDir tmp;
    if (!tmp.isValid())
        return 1;
    QFile config(tmp.filePath(QStringLiteral("screen.json")));
    const QByteArray screen =
        QStringLiteral(
            R"({"windowFrameMargins": %4, "screens": [{"name": "test", "width": %1, "height": %2, "dpr": %3}]})")
            .arg(width)
            .arg(height)
            .arg(dpr)
            .arg(frameMargins ? QStringLiteral("true") : QStringLiteral("false"))
            .toLatin1();
    if (!config.open(QIODevice::WriteOnly) || config.write(screen) < 0)
        return 1;
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(tmp.path()));
    if (scaleFactor.isEmpty())
        qunsetenv("QT_SCALE_FACTOR");
    else
        qputenv("QT_SCALE_FACTOR", scaleFactor);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);

    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    T test(std::forward<Args>(testArguments)...);
    return QTest::qExec(&test, argc, argv);
}
