/*
 * Adds a done bar above the keyboard of each text field and, in region mode, a three-wheel
 * province, city and area picker fed from a JSON list. The constructor builds the bar and wires
 * its button to endEdit. setRegion installs a picker and calls initRegions to load the list. The
 * field is the picker's data source and delegate: listOf maps wheels 0, 1 and 2 to the three
 * arrays, and didSelectRow narrows the lower wheels through chooseProvince or chooseCity before
 * storeChoice writes the code and the text. The list path override is shared by every field.
 */
#include "QTextField.h"

#include "platform/Defaults.h"
#include "platform/ResourceOnce.h"
#include "platform/ui/Button.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/Window.h"
#include "service/DefaultsKeys.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

namespace {

const QString kBundledAddress = QStringLiteral(":/data/Address.json");
const QColor kToolbarColor(225, 225, 225);
const QColor kFinishPressedColor(170, 170, 170);

// One path for every field, held in a function-local static so it exists before its first use; an
// empty path means the bundled resource.
QString& addressOverride()
{
    static QString path;
    return path;
}

// The bar over the keyboard: grey, with its button kept at the right end whatever width the band
// gives it.
class DoneBar final : public QWidget
{
public:
    explicit DoneBar(Button* finish)
        : m_finish(finish)
    {
        setObjectName(QStringLiteral("toolbar"));
        // The bar becomes the button's parent, so the button goes with the bar.
        finish->setParent(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), kToolbarColor);
    }
    void resizeEvent(QResizeEvent*) override
    {
        // Keeps the button flush right: on a bar 375 wide the button sits at x 335, 40 wide and as
        // tall as the bar.
        m_finish->setGeometry(width() - QTextField::FinishWidth, 0, QTextField::FinishWidth, height());
    }

private:
    Button* m_finish;
};

// A file that cannot be opened, or a document whose top level is not an array, gives an empty
// list, so every wheel then shows no rows.
QJsonArray readAddress(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    return document.isArray() ? document.array() : QJsonArray();
}

QString firstText(const QJsonArray& list)
{
    return list.isEmpty() ? QString() : list.first().toString();
}

QJsonArray citiesOf(const QJsonValue& province)
{
    return province.toObject().value(QLatin1String("city")).toArray();
}

QJsonArray areasOf(const QJsonValue& city)
{
    return city.toObject().value(QLatin1String("areas")).toArray();
}

QString cityNameOf(const QJsonValue& city)
{
    return city.toObject().value(QLatin1String("cityName")).toString();
}

// The third area of the second city of the first province gives 0_1_2_3.
QString regionCodeOf(qint64 province, qint64 city, qint64 area)
{
    return QStringLiteral("0_%1_%2_%3").arg(province).arg(city).arg(area);
}

} // namespace

// The choice starts at positions 1, 1, 1 (code 0_1_1_1) with fixed names, before any list has been
// read.
QTextField::QTextField(QWidget* parent)
    : TextField(parent)
    , m_provinceName(QStringLiteral("北京"))
    , m_cityName(QStringLiteral("北京"))
    , m_areaName(QStringLiteral("北京市"))
    , m_regionCode(regionCodeOf(1, 1, 1))
{
    const int width = Window::screenSize().width();
    // The button has no parent until DoneBar adopts it.
    auto* finish = new Button;
    finish->setObjectName(QStringLiteral("finish"));
    finish->setText(QStringLiteral("完成"));
    finish->setTitleColor(Qt::white);
    finish->setHighlightedTitleColor(kFinishPressedColor);
    finish->setFont(SystemFont::ofSize(14));
    auto* bar = new DoneBar(finish);
    bar->setGeometry(0, 0, width, ToolbarHeight);
    m_toolbar = bar;
    m_finish = finish;
    connect(finish, &Button::clicked, this, &QTextField::endEdit);
    setInputAccessoryView(bar);
}

QTextField::~QTextField()
{
    // The picker (our input view) goes with the field; it must not ask a half-destroyed data source.
    if (m_picker) {
        m_picker->setDataSource(nullptr);
        m_picker->setDelegate(nullptr);
    }
}

void QTextField::setAddressPath(const QString& path)
{
    addressOverride() = path;
}

QString QTextField::addressPath()
{
    return addressOverride().isEmpty() ? kBundledAddress : addressOverride();
}

void QTextField::setRegion(bool region)
{
    m_region = region;
    if (!region) {
        // A reused form cell must not keep a region row's picker for an ordinary row.
        if (m_picker)
            setInputView(nullptr);
        return;
    }
    // Each call with true builds a fresh picker and reloads the list, so the wheels restart at the
    // first province, while the current names, positions and code are kept.
    auto* picker = new PickerView;
    picker->setObjectName(QStringLiteral("regionPicker"));
    picker->setDataSource(this);
    picker->setDelegate(this);
    m_picker = picker;
    // The list is loaded before the picker becomes the input view, so the first rows it shows come
    // from filled arrays.
    initRegions();
    setInputView(picker);
}

void QTextField::initRegions()
{
    VESTARO_INIT_RESOURCE_ONCE(address);
    m_provinces = readAddress(addressPath());
    // An empty list leaves the city and area arrays empty, so first() is never taken on an empty
    // array.
    m_citys = m_provinces.isEmpty() ? QJsonArray() : citiesOf(m_provinces.first());
    m_areas = m_citys.isEmpty() ? QJsonArray() : areasOf(m_citys.first());
    if (m_picker)
        m_picker->reloadAllComponents();
}

void QTextField::endEdit()
{
    resignFirstResponder();
}

// Any component outside 0 to 2 gets one shared empty array, so callers see zero rows and undefined
// values.
const QJsonArray& QTextField::listOf(int component) const
{
    static const QJsonArray none;
    switch (component) {
    case 0:
        return m_provinces;
    case 1:
        return m_citys;
    case 2:
        return m_areas;
    default:
        return none;
    }
}

int QTextField::numberOfComponents(PickerView*)
{
    return 3;
}

int QTextField::numberOfRowsInComponent(PickerView*, int component)
{
    return int(listOf(component).size());
}

// Provinces are objects titled by their "province" key, cities by "cityName", and areas are plain
// strings. A row out of range gives an undefined value and so an empty title.
QString QTextField::titleForRow(PickerView*, int row, int component)
{
    const QJsonValue entry = listOf(component).at(row);
    switch (component) {
    case 0:
        return entry.toObject().value(QLatin1String("province")).toString();
    case 1:
        return cityNameOf(entry);
    default:
        return entry.toString();
    }
}

void QTextField::didSelectRow(PickerView*, int row, int component)
{
    // Nothing to choose from (an unreadable list gives empty wheels): nothing is chosen or stored.
    if (component < 0 || component > 2 || row < 0 || row >= listOf(component).size())
        return;
    switch (component) {
    case 0:
        chooseProvince(row);
        break;
    case 1:
        chooseCity(row);
        break;
    default:
        // Area entries are plain names. Positions are stored 1-based, so row 0 is area 1.
        m_areaName = m_areas.at(row).toString();
        m_areaIndex = row + 1;
        break;
    }
    // Every accepted selection, in any wheel, rewrites the stored code and the field's text.
    storeChoice();
}

// A province or city without entries below it gives empty names and an empty wheel.
void QTextField::chooseProvince(int row)
{
    // Example: for a province whose first city has areas [A, B], choosing row 2 gives positions 3,
    // 1, 1, that province's name, the first city's name and A.
    const QJsonObject province = m_provinces.at(row).toObject();
    m_citys = citiesOf(province);
    m_areas = m_citys.isEmpty() ? QJsonArray() : areasOf(m_citys.first());
    m_provinceName = province.value(QLatin1String("province")).toString();
    m_cityName = m_citys.isEmpty() ? QString() : cityNameOf(m_citys.first());
    m_areaName = firstText(m_areas);
    // The lower wheels are reloaded and set back to row 0 without animation, so they match the
    // positions reset below.
    if (m_picker) {
        m_picker->reloadComponent(1);
        m_picker->reloadComponent(2);
        m_picker->selectRow(0, 1, false);
        m_picker->selectRow(0, 2, false);
    }
    m_provinceIndex = row + 1;
    m_cityIndex = 1;
    m_areaIndex = 1;
}

void QTextField::chooseCity(int row)
{
    const QJsonValue city = m_citys.at(row);
    m_cityName = cityNameOf(city);
    m_cityIndex = row + 1;
    m_areaIndex = 1;
    // The area wheel follows the new city, and its first area becomes the chosen one.
    m_areas = areasOf(city);
    m_areaName = firstText(m_areas);
    if (m_picker) {
        m_picker->reloadComponent(2);
        m_picker->selectRow(0, 2, false);
    }
}

void QTextField::storeChoice()
{
    // The code is written and synchronized on each choice, not when editing ends. For example,
    // positions 3, 2, 1 store 0_3_2_1.
    m_regionCode = regionCodeOf(m_provinceIndex, m_cityIndex, m_areaIndex);
    Defaults& defaults = Defaults::shared();
    defaults.setValue(DefaultsKeys::User_AreaCode, m_regionCode);
    defaults.synchronize();
    // The names are joined with no separator, and an empty city or area name simply drops out.
    setText(m_provinceName + m_cityName + m_areaName);
}
