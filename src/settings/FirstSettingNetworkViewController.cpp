/*
 * The Internet-connection step of the first-run wizard, built on the shared Internet form with the
 * wizard variant. viewDidLoad adds a guide header whose hint label follows the chosen connection
 * type, and a "下一步" footer. Pressing that button checks the form, shows the check's message on
 * failure, and otherwise pushes the Wi-Fi step with the form's parameters. A finished
 * configuration or the skip button both leave the wizard through wizardframe.
 */
#include "FirstSettingNetworkViewController.h"

#include "FirstSettingWiFiViewController.h"
#include "WizardFrame.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <QLabel>
#include <QPalette>

namespace {

const QColor kBackground(246, 246, 246);
const QColor kHintColor(67, 142, 253);

} // namespace

FirstSettingNetworkViewController::FirstSettingNetworkViewController()
    : InternetFormViewController({ QStringLiteral("检测网络中"), false, WanFormCheck::Variant::Wizard, 40 })
{ }

// Connection types other than PPPoE and static IP, such as the automatic one, get the generic
// "detected" text.
QString FirstSettingNetworkViewController::hintFor(int netWorkType)
{
    switch (netWorkType) {
    case WanFormCheck::Pppoe:
        return QStringLiteral("请输入宽带运营商提供的账号和密码");
    case WanFormCheck::Static:
        return QStringLiteral("请输入您的IP信息");
    default:
        return QStringLiteral("检测到您的上网方式如下:");
    }
}

void FirstSettingNetworkViewController::viewDidLoad()
{
    InternetFormViewController::viewDidLoad();
    setTitle(QStringLiteral("上网设置"));
    createNavLeftBtnByOrangeColor();
    wizardframe::addSkipButton(this);

    QWidget* page = view();
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, kBackground);
    page->setPalette(palette);

    QWidget* header = wizardframe::guideHeader(300, 280, { QStringLiteral("guide_Network_Set"), 213, 30, 190 });
    // The label is parented to the header's "guidePanel" child; if the header has no such child,
    // findChild gives null and the label has no parent.
    auto* hint = new QLabel(header->findChild<QWidget*>(QStringLiteral("guidePanel")));
    hint->setObjectName(QStringLiteral("hintLabel"));
    hint->setTextFormat(Qt::PlainText);
    hint->setAlignment(Qt::AlignCenter);
    hint->setFont(SystemFont::ofSize(13));
    QPalette hintPalette = hint->palette();
    hintPalette.setColor(QPalette::WindowText, kHintColor);
    hint->setPalette(hintPalette);
    hint->setGeometry(0, wizardframe::scaledY(250), Window::screenSize().width(), wizardframe::scaledY(20));
    m_hintLabel = hint;
    // The form was built before the label existed: show the current type's hint.
    netWorkTypeChanged();

    TableView* table = tableView();
    table->setBackgroundColor(kBackground);
    table->setTableFooterView(wizardframe::footer(QStringLiteral("下一步"), &m_nextButton));
    table->setTableHeaderView(header);
    connect(m_nextButton, &Button::clicked, this, &FirstSettingNetworkViewController::unAtuoSetNetWorkType);
    // The form is reloaded only after the header and footer are set, so the rows lay out below the
    // guide header.
    reloadForm();
}

void FirstSettingNetworkViewController::viewWillAppear(bool animated)
{
    InternetFormViewController::viewWillAppear(animated);
    navBarByWhiteColor();
}

void FirstSettingNetworkViewController::viewDidDisappear(bool animated)
{
    InternetFormViewController::viewDidDisappear(animated);
    // Clears any progress this screen showed, so a message does not stay over the next screen.
    dismissProgress();
}

void FirstSettingNetworkViewController::netWorkTypeChanged()
{
    if (!m_hintLabel)
        return;
    m_hintLabel->setText(hintFor(netWorkType()));
    m_hintLabel->show();
}

void FirstSettingNetworkViewController::unAtuoSetNetWorkType()
{
    // Presses that arrive before the form has loaded do nothing, with no message.
    if (!formLoaded())
        return;
    const QString code = netWorkTypeUrl();
    // Any code other than Valid names the failing field, and formCheck() turns it into the text
    // shown.
    if (code != WanFormCheck::Valid) {
        showProgressError(formCheck().message(code));
        return;
    }
    if (NavigationController* nav = navigationController())
        nav->pushViewController(std::make_shared<FirstSettingWiFiViewController>(param()), true);
}

// The argument is ignored; a finished configuration leaves the wizard the same way the skip button
// does.
void FirstSettingNetworkViewController::afterConfigurationFinished(QObject*)
{
    wizardframe::skip(this);
}
