// The result window that ends every game.
#pragma once

#include "GameState.h"
#include "Services.h"

#include <QDialog>

class QLabel;

class frmMSG final : public QDialog {
public:
    frmMSG(GameState &state, Services services, QWidget *parent);
    void setHeadline(const QString &text);
    void setTallyShown(bool shown);

    QLabel *lblMSG() const { return lblMSG_; }

private:
    GameState &s_;
    Services services_;
    QLabel *lblMSG_;
};
