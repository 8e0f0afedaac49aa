// SPDX-License-Identifier: MIT
#include "Install.h"

#include "DataFolder.h"

#include <QDir>
#include <QFileInfo>

// Works out from the program's folder where its waves and high scores lie. systemDataFolder names
// a folder only if the mark file is in it, and the other two functions take its empty answer as a
// copy that keeps everything beside the program.
Install installOf(const QString &programFolder)
{
    Install install;
    install.appDir = QDir::fromNativeSeparators(programFolder);
    if (!install.appDir.endsWith(QLatin1Char('/')))
        install.appDir += QLatin1Char('/');
    const QString data = systemDataFolder(install.appDir);
    install.wavesDir = data.isEmpty() ? install.appDir : data;
    install.scores = scoreFiles(install.appDir);
    return install;
}

QString systemDataFolder(const QString &appDir)
{
    // cleanPath drops a trailing slash, so one is added back. appDir must end in "/" itself.
    const QString data = QDir::cleanPath(appDir + QLatin1String(HAKORON_DATA_FROM_PROGRAM)) + QLatin1Char('/');
    return QFileInfo::exists(data + QLatin1String(SystemInstallMark)) ? data : QString();
}

ProfileFiles scoreFiles(const QString &appDir)
{
    const QString name = QStringLiteral("hakoron.ini");
    const QString beside = appDir + name;
    if (systemDataFolder(appDir).isEmpty())
        return {beside, beside};
    const QString seed = QDir::cleanPath(appDir + QLatin1String(HAKORON_SEED_FROM_PROGRAM));
    const QString data = playerDataFolder();
    if (data.isEmpty()) // nowhere to write: the record stays in memory
        return {seed, QString()};
    const QString own = data + QStringLiteral("/hakoron/") + name;
    // Reading moves to the player's file once it exists.
    return {QFileInfo::exists(own) ? own : seed, own};
}
