#include "HighScoreBoxes.h"

#include "Widgets.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

void ShowHighScoreList(QWidget *parent, const HighScoreTable &table)
{
    QMessageBox box(parent);
    box.setWindowTitle(QStringLiteral("ハイスコア"));
    box.setIcon(QMessageBox::NoIcon);
    box.setTextFormat(Qt::PlainText);
    box.setText(HighScoreListing(table).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Cancel, Try Again, Continue, as the Windows box of this style reads in Japanese. Qt has no Continue
    // button and its translation has no access key for Retry, so all three are captioned here. One role
    // for all keeps them in this order on every desktop; whichever is pressed, the box just closes.
    QPushButton *cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    box.addButton(QStringLiteral("再試行(&T)"), QMessageBox::RejectRole);
    box.addButton(QStringLiteral("続行(&C)"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    ExecModal(box);
}

QString AskNameBox(QWidget *parent, const QString &prompt, const QString &title, const QString &offered)
{
    QInputDialog box(parent);
    box.setInputMode(QInputDialog::TextInput);
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextValue(offered);
    box.setOkButtonText(QStringLiteral("OK"));
    box.setCancelButtonText(QStringLiteral("キャンセル"));
    return ExecModal(box) == QDialog::Accepted ? box.textValue() : QString();
}
