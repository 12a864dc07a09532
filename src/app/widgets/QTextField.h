#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TextField.h"

#include <QJsonArray>
#include <QPointer>
#include <QString>

// The text field of every form cell of the app: a plain TextField that carries a "完成" bar above
// the keyboard, whose button ends editing.
//
//   part            frame                   look
//   toolbar         (0, 0, W, 35)           RGB(225, 225, 225); the keyboard band sets its width
//   finish "完成"   (W − 40, 0, 40, 35)     system font 14, white, light grey while pressed
//
// Region mode (setRegion(true)) puts a three-wheel province, city and area picker in place of the
// keyboard, fed from the region list "Address" (resources/data/Address.json: an array of
// {"province", "city": [{"cityName", "areas": [name, ...]}]}). Each choice the user makes stores the
// region code "0_<province>_<city>_<area>" (1-based positions) under the defaults key User_AreaCode
// and shows the three names run together as the field's text. The choice lives as long as the field;
// the stored code outlives it.
class QTextField : public TextField, public PickerViewDataSource, public PickerViewDelegate
{
    Q_OBJECT
public:
    static constexpr int ToolbarHeight = 35;
    static constexpr int FinishWidth = 40;

    explicit QTextField(QWidget* parent = nullptr);
    ~QTextField() override;

    QWidget* toolbar() const { return m_toolbar; }
    Button* finish() const { return m_finish; }

    // On: a new picker becomes the input view and the regions are loaded. Off: the keyboard again.
    void setRegion(bool region);
    bool region() const { return m_region; }
    // Loads the list and takes the first province's cities and their first city's areas. The current
    // choice (names, positions, code) stays as it is.
    void initRegions();
    // Gives up the keyboard (the "完成" button).
    void endEdit();

    const QJsonArray& provinces() const { return m_provinces; }
    const QJsonArray& citys() const { return m_citys; }
    const QJsonArray& areas() const { return m_areas; }
    QString provinceName() const { return m_provinceName; }
    QString cityName() const { return m_cityName; }
    QString areaName() const { return m_areaName; }
    qint64 provinceIndex() const { return m_provinceIndex; }
    qint64 cityIndex() const { return m_cityIndex; }
    qint64 areaIndex() const { return m_areaIndex; }
    QString regionCode() const { return m_regionCode; }
    // The picker of region mode; null outside it.
    PickerView* picker() const { return m_picker; }

    // Where the region list is read from; tests point it at a fixture. Empty restores the bundled list.
    static void setAddressPath(const QString& path);
    static QString addressPath();

    // PickerViewDataSource, PickerViewDelegate
    int numberOfComponents(PickerView* picker) override;
    int numberOfRowsInComponent(PickerView* picker, int component) override;
    QString titleForRow(PickerView* picker, int row, int component) override;
    void didSelectRow(PickerView* picker, int row, int component) override;

private:
    const QJsonArray& listOf(int component) const;
    void chooseProvince(int row);
    void chooseCity(int row);
    void storeChoice();

    QPointer<QWidget> m_toolbar;
    QPointer<Button> m_finish;
    QPointer<PickerView> m_picker;
    bool m_region = false;
    QJsonArray m_provinces;
    QJsonArray m_citys;
    QJsonArray m_areas;
    QString m_provinceName;
    QString m_cityName;
    QString m_areaName;
    QString m_regionCode;
    qint64 m_provinceIndex = 1;
    qint64 m_cityIndex = 1;
    qint64 m_areaIndex = 1;
};
