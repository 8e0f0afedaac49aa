// The About window.
#pragma once

#include "UrlOpener.h"

#include <QDialog>

class frmKBNinfo final : public QDialog {
public:
    frmKBNinfo(UrlOpener &opener, QWidget *parent);

private:
    UrlOpener &opener_;
};
