#pragma once

#include "SettingWiFiCellDelegate.h"
#include "app/rows/WiFiSettingModel.h"
#include "app/widgets/QTextField.h"
#include "platform/WeakDelegate.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextFieldDelegate.h"

#include <QPointer>

#include <memory>

class Button;
class QLabel;
class Switch;
class TableView;

// The row of every Wi-Fi form (Wi-Fi settings, guest network, wizard step 2, repeater), showing one
// WiFiSettingModel by its type. It holds no Wi-Fi logic: screens keep their state, read what was typed
// from the rows' content and rebuild the rows after a switch change.
//
// Use: in cellForRowAtIndexPath, SettingWiFiCell::cellWithTableView(table), then setBfo(row), the
// selection style none and setDelegate(screen); the table's row height is the row's cellHeight.
//
// W is the screen width, H the row's cellHeight. What each type shows, set again on every layout, so a
// pooled cell shows exactly the parts of its new row:
// clang-format off
//
//   type                 title (15, 5, ·, 40)   wifiSwitch (W − 60, 10, 50, 30)   textfield               showPwdBtn
//   1  SwitchRow         140 wide, 15 pt        shown, state isBtnSelect          not interactive         hidden
//   11 HeaderRow         140 wide, 15 pt        hidden                            hidden                  hidden
//   2  NameRow           70 wide, 13 pt         hidden                            (80, 0, W − 90, H)      hidden
//   3  PasswordRow       70 wide, 13 pt         hidden                            (80, 0, W − 130, H)     (W − 60, 0, 40, 40)
//      with isHideEye                                                             (80, 0, W − 90, H)      hidden
//
// clang-format on
//
// The row titled "双频(2.4/5G)二合一" has a title of W − 70 at (15, 5) and its douleHint at
// (15, 35, W − 70, 40); any row shows its douleHint when it has one. The separator line lies at the
// bottom, (0, H − 1, W, 1).
//
// What the cell does with the row:
// - every applied edit copies the field's text into content; the field accepts any text (the screens
//   check on save);
// - the eye shows or hides the password, keeps the choice in isHide and ends editing;
// - a switch tap is reported by the row's title (see SettingWiFiCellDelegate); other titles ("无线扩展")
//   report nothing, and isBtnSelect is left alone;
// - with "KNewDevicelist" set (read at each edit), rows with isSyn2GSSID (else isSyn2GPWD) report the
//   text an edit will leave before it is applied, "" when the clear button empties the field; name
//   rows report the field's text again after each applied edit;
// - the return key ends editing.
class SettingWiFiCell final : public TableViewCell, public TextFieldDelegate
{
    Q_OBJECT
public:
    static inline const QString ReuseIdentifier = QStringLiteral("SettingWiFiCell");
    static inline const QString TwoInOneTitle = QStringLiteral("双频(2.4/5G)二合一");

    explicit SettingWiFiCell(QWidget* parent = nullptr);
    ~SettingWiFiCell() override;

    // A pooled cell of the table, or a new one.
    static SettingWiFiCell* cellWithTableView(TableView* tableView);

    void setBfo(std::shared_ptr<WiFiSettingModel> bfo);
    std::shared_ptr<WiFiSettingModel> bfo() const { return m_bfo; }
    void setDelegate(SettingWiFiCellDelegate* delegate) { m_delegate.reset(delegate); }
    SettingWiFiCellDelegate* delegate() const { return m_delegate.get(); }

    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* hintLabel() const { return m_hintLabel; }
    Switch* wifiSwitch() const { return m_wifiSwitch; }
    QTextField* textfield() const { return m_textfield; }
    QWidget* line() const { return m_line; }
    Button* showPwdBtn() const { return m_showPwdBtn; }

    // The field's current text.
    QString getInput() const;

    // The text field after replacing length characters at start with modify: what an edit leaves.
    static QString recombinationText(const QString& text, int start, int length, const QString& modify);

    void layoutSubviews() override;

    // TextFieldDelegate
    void didBeginEditing(TextField* field) override;
    void didEndEditing(TextField* field) override;
    bool shouldChangeCharacters(TextField* field, int start, int length, const QString& replacement) override;
    bool shouldReturn(TextField* field) override;
    bool shouldClear(TextField* field) override;

private:
    void refreshTable();
    void textChanged();
    void OnClickShowPWDBtn();
    // The sync report of an edit that will leave text, when the row and "KNewDevicelist" ask for one.
    void reportSync(const QString& text);

    std::shared_ptr<WiFiSettingModel> m_bfo;
    WeakDelegate<SettingWiFiCellDelegate> m_delegate;
    // Inside the content view, which the cell owns; null until made.
    QLabel* m_titleLabel = nullptr;
    QLabel* m_hintLabel = nullptr;
    Switch* m_wifiSwitch = nullptr;
    QPointer<QTextField> m_textfield;
    QWidget* m_line = nullptr;
    Button* m_showPwdBtn = nullptr;
};
