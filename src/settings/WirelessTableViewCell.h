#pragma once

#include "platform/ui/TableViewCell.h"
#include "service/records/router/WifiInfoModel.h"

class ImageView;
class QLabel;

// A network of the repeater scan list (Value1, "cell", 51 high): its name and its signal icon. Laid out
// in proportion to a 320 × 568 reference screen. The "wifi_selected" mark is made but never shown.
class WirelessTableViewCell final : public TableViewCell
{
    Q_OBJECT
public:
    static inline const QString ReuseIdentifier = QStringLiteral("cell");
    static constexpr int RowHeight = 51;

    explicit WirelessTableViewCell(QWidget* parent = nullptr);

    QLabel* nameLabel() const { return m_nameLabel; }
    ImageView* signalImage() const { return m_signalImage; }
    ImageView* selectedImage() const { return m_selectedImage; }

    // The signal icon of a network: "wifi_[locked_]zero" … "four" by INTENSITY without its last
    // character (missing or empty reads 0); only SAFEMODE "NONE" is open; above 100 gives no icon.
    static QString getWifiImage(const WifiInfoModel& wifi);

    void layoutSubviews() override;

private:
    QLabel* m_nameLabel = nullptr;
    ImageView* m_signalImage = nullptr;
    ImageView* m_selectedImage = nullptr;
};
