// The merge sounds beside the built program: the paths the player resolves
// exist, and each file is the plain 16-bit PCM wave Qt's decoder takes.
#include "Sound.h"

#include <QFile>
#include <QtEndian>
#include <QtTest>

class TestSound : public QObject {
    Q_OBJECT
private slots:
    void wavesBesideTheProgram()
    {
        const QStringList files = SoundFiles(QStringLiteral(HAKORON_BIN_DIR "/"));
        QCOMPARE(files.size(), 3);
        QCOMPARE(files[0], QStringLiteral(HAKORON_BIN_DIR "/wav/1.wav"));
        qint64 previous = 0;
        for (const QString &path : files) {
            QFile f(path);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
            const QByteArray head = f.read(44);
            QCOMPARE(head.left(4), QByteArray("RIFF"));
            QCOMPARE(head.mid(8, 8), QByteArray("WAVEfmt "));
            QCOMPARE(qFromLittleEndian<quint16>(head.constData() + 20), quint16(1));  // PCM
            QCOMPARE(qFromLittleEndian<quint16>(head.constData() + 34), quint16(16)); // bits
            const auto bytes = qFromLittleEndian<quint32>(head.constData() + 40);
            QCOMPARE(qint64(bytes) + 44, f.size());
            QVERIFY(bytes > previous); // the chime grows with the chain level
            previous = bytes;
        }
    }
};

QTEST_GUILESS_MAIN(TestSound)
#include "test_sound.moc"
