/*
 * Shows one bound router as a reusable row. setModel keeps the shared record and passes its edit
 * state, selection and title to the base cell. toggleEntry flips the record's selection.
 */
#include "TiedRouterCell.h"

#include "service/store/SQliteManage.h"

TiedRouterCell::TiedRouterCell()
    : BindingListCell(QLatin1String(reuseIdentifier))
{ }

QString TiedRouterCell::titleFor(const RouterModList& entry)
{
    // The stored nickname is looked up only when the record has a MAC; a NULL or empty column
    // falls through to the cloud names.
    if (entry.MacAdd.isSet()) {
        if (const std::optional<QVariantMap> row
            = SQliteManage::sharedInstance().selectRouterMac(entry.MacAdd.text())) {
            const QVariant nickName = row->value(QStringLiteral("routerNickName"));
            if (!nickName.isNull() && !nickName.toString().isEmpty())
                return nickName.toString();
        }
    }
    for (const ReplyValue* name : { &entry.otherNm, &entry.devcTyp }) {
        if (const QString text = name->text(); !text.isEmpty())
            return text;
    }
    return QString();
}

void TiedRouterCell::setModel(std::shared_ptr<RouterModList> model)
{
    m_model = std::move(model);
    if (m_model)
        showEntry(m_model->isEditState, m_model->isSelected, titleFor(*m_model));
}

std::optional<bool> TiedRouterCell::toggleEntry()
{
    // Outside edit mode nothing changes, and nullopt tells the base cell so.
    if (!m_model || !m_model->isEditState)
        return std::nullopt;
    m_model->isSelected = !m_model->isSelected;
    return m_model->isSelected;
}
