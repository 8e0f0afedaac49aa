// SPDX-License-Identifier: MIT
#include "Application.h"

#include "CompositorSizes.h"
#include "Fonts.h"
#include "QtTexts.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>

namespace {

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

void setUpApplication(QApplication &app)
{
    QCoreApplication::installTranslator(new QtTexts(&app));
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(new GameStyle(fusion));
    QApplication::setFont(japaneseFont(FontSpec{Face::Gothic, 9}));
    followCompositorSizes(app);
}
