#include "frmKBNinfo.h"

frmKBNinfo::frmKBNinfo(UrlOpener &opener, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , opener_(opener)
{
    setWindowTitle(QStringLiteral("ハコロンについて"));
    setFixedSize(267, 175);
}
