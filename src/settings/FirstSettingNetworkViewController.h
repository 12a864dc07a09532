#pragma once

#include "InternetFormViewController.h"

class Button;
class QLabel;

// First step of the setup wizard, opened by the admin login for a router in its first-login state and
// by the home screen: the Internet connection form (InternetFormViewController) in the wizard's frame.
//
//   what          how
//   "下一步"       once the load has filled the form: the form check (wizard messages, no "IP equals
//                 DNS" test); a valid form pushes the Wi-Fi step with a copy of the check's pairs;
//                 nothing is sent to the router here
//   "跳过向导"     leaves the wizard: the first-login state is cleared, home shows unrefreshed
//   header        the guide pictures and a hint for the form's type
//   record        the router's values are shown as they arrived (not trimmed)
//
// It records no analytics events.
class FirstSettingNetworkViewController final : public InternetFormViewController
{
    Q_OBJECT
public:
    FirstSettingNetworkViewController();

    QLabel* hintLabel() const { return m_hintLabel; }
    Button* nextButton() const { return m_nextButton; }

    // "下一步".
    void unAtuoSetNetWorkType();
    // "跳过向导".
    void afterConfigurationFinished(QObject* sender) override;

    static QString hintFor(int netWorkType);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void netWorkTypeChanged() override;

private:
    QLabel* m_hintLabel = nullptr;
    Button* m_nextButton = nullptr;
};
