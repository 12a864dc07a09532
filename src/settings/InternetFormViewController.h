#pragma once

#include "CellButtonEventDelegate.h"
#include "InternetForm.h"
#include "WanFormCheck.h"
#include "app/BaseViewController.h"
#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TextFieldDelegate.h"

#include <QJsonValue>
#include <QPointer>

class AttachedProgressHUD;
class TableView;

// The Internet connection form as a screen, without its way of going on: the Internet settings screen
// saves it, the setup wizard's first step hands its pairs to the next step. Both differ only in what
// Style holds and in what they add around the table.
//
//   what               how
//   opening            the DHCP form while the router's settings load ("networktype.asp?" get, Style's
//                      progress text); with the sign-in holding, the router's type and values
//   picker row         action sheet "上网方式": the three types, "自动检测", "取消"; a type the loaded
//                      record has is refilled with the router's values, another starts empty
//   "自动检测"          an overlay over the navigation view while "WanDetection.asp?" runs; it changes the
//                      type only: the form's own type keeps what the form holds, another type's form
//                      starts empty (but for the static start values); "WAN口未连接网线" without a cable
//   static fields      numbers-and-punctuation keyboard; only digits, "." and line breaks may be typed
//   editing            the table shrinks above the keyboard (220 until it has told its height); a tap
//                      anywhere ends editing
//
// A load or detection whose sign-in lapsed shows "登录失败" and changes nothing on screen; the load's
// record is still kept (the static start values and the picker's refill read it).
//
// The form goes on (a save, "下一步") only once the load has filled it with the router's settings: before
// that it shows a stand-in DHCP form that the load is about to replace, so going on sends nothing
// (formLoaded()).
class InternetFormViewController : public BaseViewController,
                                   public TableViewDataSource,
                                   public TableViewDelegate,
                                   public TextFieldDelegate,
                                   public CellButtonEventDelegate,
                                   public ActionSheetDelegate
{
    Q_OBJECT
public:
    struct Style
    {
        // Shown while the settings load and while the type is detected.
        QString progressText;
        // The record's IP address, mask and gateway lose their outer white space when filled in.
        bool trimRecordAddresses = true;
        WanFormCheck::Variant checkVariant = WanFormCheck::Variant::Settings;
        // Taken off the table's height while editing, besides the keyboard's, in 1/568 of the screen
        // height.
        int editingReserve = 0;
    };

    // While no keyboard has told its height.
    static constexpr int AssumedKeyboardHeight = 220;
    // The static form scrolls to these offsets when its rows 1 to 5 start editing.
    static constexpr int StaticRowOffsets[] = { 20, 50, 100, 150, 200 };
    static constexpr int ResizeMs = 300;

    explicit InternetFormViewController(Style style);
    ~InternetFormViewController() override;

    const InternetForm& form() const { return m_form; }
    qint32 netWorkType() const { return m_form.netWorkType; }
    const QueryParams& param() const { return m_form.param; }
    const WanFormCheck& formCheck() const { return m_check; }
    int keyboardHeight() const { return m_keyboardHeight; }
    TableView* tableView() const { return m_tableView; }

    void routerGetNetWorkType();
    void autoSetNetWorkType();
    void selectNetWorkType(int type);
    void selectNetWorkModel(const NetworkTypeInfoModel& record);
    // The form check: the WAN check code; param holds the request's pairs for "1" only.
    QString netWorkTypeUrl();
    QString getPPPOEUrl();
    QString getSTATICUrl();
    void endEdit();

    // TableViewDataSource
    int numberOfSections(TableView* tableView) override;
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    // TableViewDelegate
    std::optional<int> heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    // TextFieldDelegate
    void didBeginEditing(TextField* field) override;
    bool shouldChangeCharacters(TextField* field, int start, int length, const QString& replacement) override;
    // CellButtonEventDelegate: the picker row.
    void onClickByButtonEvent() override;
    // ActionSheetDelegate: the picker's choice.
    void actionSheet(ActionSheet* sheet, int buttonIndex) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Called after each rebuild of the form, before the table reloads.
    virtual void netWorkTypeChanged() { }
    // The load has filled the form with the router's settings. Otherwise the user is told why not (the
    // load's message; nothing while it is still out, its spinner says so) and the form may not go on.
    bool formLoaded();
    void reloadForm();
    void setTableHeight(int height);

private:
    enum class Load { Running, Done, NotSignedIn, Failed };

    void loadReplied(const QJsonValue& reply);
    void detectionReplied(const QJsonValue& reply);
    void hideDetection();
    int formRowOf(const TextField* field) const;
    // The least offset at which the field's row shows above the keyboard once the table is that high
    // (the current offset when it already does).
    int revealingOffset(TextField* field, int tableHeight) const;

    Style m_style;
    Load m_load = Load::Running;
    WanFormCheck m_check;
    InternetForm m_form;
    qint32 m_keyboardHeight = 0;
    // Inside the screen's view, which the screen owns.
    TableView* m_tableView = nullptr;
    QPointer<AttachedProgressHUD> m_detecting;
};
