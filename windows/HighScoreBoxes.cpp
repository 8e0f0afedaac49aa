// SPDX-License-Identifier: MIT
#include "HighScoreBoxes.h"

#include "DialogFrame.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <memory>

using basKBN_API::Failure;

namespace {

QString reason(Failure failure, const QString &file)
{
    switch (failure) {
    case Failure::None: break;
    case Failure::NoFolder: return QStringLiteral("記録を保存するホームフォルダが見つかりません。");
    case Failure::NotAFolder: return QStringLiteral("保存先のフォルダを作れません。");
    case Failure::NoRoom: return QStringLiteral("ディスクに空きがありません。");
    case Failure::NotAllowed: return QStringLiteral("保存先に書き込む権限がありません。");
    case Failure::ReadOnlyFile: return QStringLiteral("ファイルが読み取り専用になっています。");
    case Failure::OthersFile: return QStringLiteral("ファイルがほかのユーザーの物なので、書き換えませんでした。");
    case Failure::OthersGroup: {
        const QString group = QFileInfo(file).group();
        return QStringLiteral(
                   "ファイルのグループ%1に入っていないので、グループの人が使えなくならないよう、書き換えませんでした。")
            .arg(group.isEmpty() ? QString() : QStringLiteral("（%1）").arg(group));
    }
    case Failure::UnsafeLink:
        return QStringLiteral("ファイルがほかのユーザーの置いたシンボリックリンクなので、書き込みませんでした。");
    case Failure::LockBusy: return QStringLiteral("ほかのハコロンが保存を終えるのを待ちましたが、終わりませんでした。");
    case Failure::LockNotAFile:
        return QStringLiteral("ロックファイル（%1.lock）の所に、ファイルでない物があります。")
            .arg(QFileInfo(file).fileName());
    case Failure::NotAFile: return QStringLiteral("ファイルの所に、フォルダなどファイルでない物があります。");
    case Failure::TooLarge: return QStringLiteral("ファイルが大きすぎます（64MBまで）。");
    case Failure::Unreadable: return QStringLiteral("ファイルを読めません。");
    case Failure::DiskError: return QStringLiteral("ディスクの読み書きでエラーが出ました。");
    }
    return QString();
}

QString where(const QString &label, const QString &file)
{
    return file.isEmpty() ? QString() : label + QDir::toNativeSeparators(file) + QLatin1Char('\n');
}

void storeOnAThread(const std::function<void()> &store)
{
    QEventLoop loop;
    const std::unique_ptr<QThread> thread(QThread::create(store));
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    // Only a wait the player can notice gets the busy pointer.
    bool busy = false;
    QTimer pointer;
    pointer.setSingleShot(true);
    QObject::connect(&pointer, &QTimer::timeout, [&busy] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        busy = true;
    });
    pointer.start(300);
    thread->start();
    // The player's clicks and keys wait in the window system's queue, to be acted on when the
    // store is done, as the windows then stand.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    if (busy)
        QApplication::restoreOverrideCursor();
}

} // namespace

void showHighScoreList(QWidget *parent, const HighScoreTable &table)
{
    QMessageBox box(parent);
    box.setWindowTitle(QStringLiteral("ハイスコア"));
    box.setIcon(QMessageBox::NoIcon);
    box.setTextFormat(Qt::PlainText);
    box.setText(highScoreListing(table).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Cancel, Try Again, Continue, as the Windows box of this style reads in Japanese. Qt has no Continue
    // button and its translation has no access key for Retry, so all three are captioned here. One role
    // for all keeps them in this order on every desktop; whichever is pressed, the box just closes.
    QPushButton *cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    box.addButton(QStringLiteral("再試行(&T)"), QMessageBox::RejectRole);
    box.addButton(QStringLiteral("続行(&C)"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    execBox(box);
}

QString askNameBox(QWidget *parent, const QString &prompt, const QString &title, const QString &offered)
{
    QInputDialog box(parent);
    box.setInputMode(QInputDialog::TextInput);
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextValue(offered);
    box.setOkButtonText(QStringLiteral("OK"));
    box.setCancelButtonText(QStringLiteral("キャンセル"));
    return execBox(box) == QDialog::Accepted ? box.textValue() : QString();
}

QString recordNotKeptText(const RecordOutcome &o)
{
    // The records of earlier games that waited for this one first, a line each.
    QString text;
    const auto record = [](int16_t level, int32_t score, const QString &name) {
        return QStringLiteral("%1のハイスコア（%2点　%3）").arg(levelName(level), QString::number(score), name);
    };
    for (const UnsavedRecord &r : o.alsoNotKept)
        text += record(r.level, r.score, r.name) + QStringLiteral("と\n");
    text += record(o.level, o.score, o.name) + QStringLiteral("を保存できませんでした。\n");
    text += reason(o.notKept, o.file) + QLatin1Char('\n');
    text += where(QStringLiteral("保存先："), o.file);
    return text
         + QStringLiteral(
               "\n記録はハコロンを終了するまでハイスコアに残ります。\n次のハイスコアの時に、もう一度保存します。");
}

QString recordsNotReadText(const LoadOutcome &o)
{
    return QStringLiteral("ハイスコアのファイルを読めませんでした。\n") + reason(o.notRead, o.file) + QLatin1Char('\n')
         + where(QStringLiteral("場所："), o.file)
         + QStringLiteral("\nこのファイルの記録はハイスコアに出ません。\nファイルはそのままにして、書き換えません。");
}

void showRecordsNotRead(QWidget *parent, const LoadOutcome &outcome)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("ハイスコア"), recordsNotReadText(outcome), QMessageBox::Ok,
                    parent);
    box.setTextFormat(Qt::PlainText);
    execBox(box);
}

void showRecordNotKept(QWidget *parent, const RecordOutcome &outcome)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("ハイスコア"), recordNotKeptText(outcome), QMessageBox::Ok,
                    parent);
    box.setTextFormat(Qt::PlainText);
    execBox(box);
}

StoreAccess storeBesideTheWindows() { return StoreAccess{nullptr, storeOnAThread}; }
