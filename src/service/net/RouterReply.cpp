/*
 * Decides, from a router's JSON reply, whether the page's wrapper object is present and whether
 * the administrator sign-in holds. Two tables built once on first use drive this. The first lists
 * the wrappers whose records declare "ALREADYLOGIN", found by searching the record classes' field
 * tables and their parents. The second lists the wrappers that carry that member only sometimes;
 * these are recognised by their data keys instead. saysNotSignedIn combines both tables, and
 * wrapperOutcome sorts a reply into NoRecord, NotSignedIn or Accepted.
 */
#include "RouterReply.h"

#include "service/net/HttpTool.h"
#include "service/records/router/AccountResultModel.h"
#include "service/records/router/BlockAddresultModel.h"
#include "service/records/router/BlockDelResultModel.h"
#include "service/records/router/ClientListModel.h"
#include "service/records/router/CloudPortModel.h"
#include "service/records/router/DeviceRenameResultModel.h"
#include "service/records/router/LoginInfoModel.h"
#include "service/records/router/MacConfigDownMaxModel.h"
#include "service/records/router/MacConfigNumInfoModel.h"
#include "service/records/router/NetStateModel.h"
#include "service/records/router/NetworkTypeInfoModel.h"
#include "service/records/router/ParentLockAddModel.h"
#include "service/records/router/ParentLockDelModel.h"
#include "service/records/router/ParentLockListModel.h"
#include "service/records/router/ParentLockModifyModel.h"
#include "service/records/router/PowerSaveAddResultModel.h"
#include "service/records/router/PowerSaveDelResultModel.h"
#include "service/records/router/PowerSaveListModel.h"
#include "service/records/router/RestoreModel.h"
#include "service/records/router/RetNetworkTypModel.h"
#include "service/records/router/RetWIFISignalEnhancementModel.h"
#include "service/records/router/RouterLoginResultModel.h"
#include "service/records/router/RouterModel.h"
#include "service/records/router/RouterPasswordCheckModel.h"
#include "service/records/router/SetChannelModel.h"
#include "service/records/router/VisitorModel.h"
#include "service/records/router/VisitorResultModel.h"
#include "service/records/router/WanDetectionInfoModel.h"
#include "service/records/router/WanLinkCheckModel.h"
#include "service/records/router/WifiInfoModel.h"
#include "service/records/router/WifiPasswordCheckModel.h"
#include "service/records/router/WifiStateModel.h"
#include "service/records/router/WireChannelModel.h"
#include "service/records/router/WirelessParamModel.h"
#include "service/records/router/WirelessWanDhcpModel.h"
#include "service/records/router/WlanSetResultModel.h"
#include "service/records/router/rebootModel.h"
#include "service/records/router/retLANPresult.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace {

const QLatin1String kSignIn("ALREADYLOGIN");

// The record reads "ALREADYLOGIN", in its own table or its parent's.
bool declaresSignIn(const RecordClass& cls)
{
    for (const RecordField& field : cls.fields) {
        // The reply key takes precedence over the field name when both are set; a field with
        // neither is skipped.
        const char* key = field.replyKey ? field.replyKey : field.name;
        if (key && kSignIn == QLatin1String(key))
            return true;
    }
    // Inherited fields count too: the search climbs the parent chain until it reaches a class with
    // no parent.
    return cls.parent && declaresSignIn(cls.parent());
}

// The reply keys a record fills besides the sign-in: the page's data.
void addDataKeys(const RecordClass& cls, QStringList& keys)
{
    for (const RecordField& field : cls.fields) {
        // Fields that fill no member add no data keys, even if they name one.
        if (!field.member)
            continue;
        // Both the name and the reply key are added when both are set, so a reply holding either
        // one counts as carrying data; "ALREADYLOGIN" is never added.
        for (const char* key : { field.name, field.replyKey }) {
            if (key && kSignIn != QLatin1String(key))
                keys.append(QLatin1String(key));
        }
    }
    if (cls.parent)
        addDataKeys(cls.parent(), keys);
}

template<class Record> QStringList dataKeysOf()
{
    QStringList keys;
    addDataKeys(Record::recordClass(), keys);
    return keys;
}

// The pages whose answer carries "ALREADYLOGIN" only when the router sends it, with their data keys: some
// firmware leaves it out of these while the app is signed in.
const QHash<QString, QStringList>& signInWhenSentWrappers()
{
    // Built once, on the first call. The parent lock list names its list and status keys directly
    // instead of taking them from a record class.
    static const QHash<QString, QStringList> wrappers {
        { QLatin1String(WifiStateModel::wrapperKey), dataKeysOf<WifiStateModel>() },
        { QLatin1String(WifiPasswordCheckModel::wrapperKey), dataKeysOf<WifiPasswordCheckModel>() },
        { QLatin1String(ParentLockListModel::wrapperKey),
          { QLatin1String(ParentLockListModel::listKey), QLatin1String(ParentLockListModel::statusKey) } },
    };
    return wrappers;
}

template<class... Records> void addDeclaring(QSet<QString>& wrappers)
{
    ((declaresSignIn(Records::recordClass()) ? void(wrappers.insert(QLatin1String(Records::wrapperKey))) : void()),
     ...);
}

const QSet<QString>& signInWrappers()
{
    static const QSet<QString> wrappers = [] {
        QSet<QString> names;
        addDeclaring<AccountResultModel, BlockAddresultModel, BlockDelResultModel, CloudPortModel,
                     DeviceRenameResultModel, LoginInfoModel, MacConfigDownMaxModel, MacConfigNumInfoModel,
                     NetStateModel, NetworkTypeInfoModel, ParentLockAddModel, ParentLockDelModel, ParentLockModifyModel,
                     PowerSaveAddResultModel, PowerSaveDelResultModel, RestoreModel, RetNetworkTypModel,
                     RetWIFISignalEnhancementModel, RouterLoginResultModel, RouterModel, RouterPasswordCheckModel,
                     SetChannelModel, VisitorModel, VisitorResultModel, WanDetectionInfoModel, WanLinkCheckModel,
                     WifiInfoModel, WifiPasswordCheckModel, WireChannelModel, WirelessParamModel, WirelessWanDhcpModel,
                     WlanSetResultModel, rebootModel, retLANPresult>(names);
        // One record, two pages: energy saving's add and set answer alike.
        if (declaresSignIn(PowerSaveAddResultModel::recordClass()))
            names.insert(QLatin1String(PowerSaveAddResultModel::setWrapperKey));
        // The list pages: the records are the lists' elements, the wrapper holds the sign-in beside them.
        for (const char* list :
             { ClientListModel::wrapperKey, PowerSaveListModel::wrapperKey, WifiInfoModel::scanWrapperKey })
            names.insert(QLatin1String(list));
        // Pages that carry the sign-in only when it is sent are removed last, so showsSignIn is
        // false for them even when their record declares it; saysNotSignedIn judges them by their
        // data keys instead.
        for (auto it = signInWhenSentWrappers().keyBegin(); it != signInWhenSentWrappers().keyEnd(); ++it)
            names.remove(*it);
        return names;
    }();
    return wrappers;
}

} // namespace

std::optional<QJsonObject> RouterReply::wrapper(const QJsonValue& reply, const QString& key)
{
    if (!reply.isObject())
        return std::nullopt;
    const QJsonValue inner = reply.toObject().value(key);
    if (!inner.isObject())
        return std::nullopt;
    return inner.toObject();
}

bool RouterReply::isSignedIn(const QJsonObject& wrapper)
{
    // Any value other than 1, as HttpTool reads it as an integer, counts as not signed in.
    return HttpTool::integerValue(wrapper.value(kSignIn)) == 1;
}

bool RouterReply::hasSignInMember(const QJsonObject& wrapper)
{
    return wrapper.contains(kSignIn);
}

bool RouterReply::showsSignIn(const QString& wrapperName)
{
    return signInWrappers().contains(wrapperName);
}

bool RouterReply::saysNotSignedIn(const QJsonValue& reply)
{
    if (!reply.isObject())
        return false;
    const QJsonObject object = reply.toObject();
    // Only the first member whose value is an object decides, since every path inside the loop
    // returns there; a reply with no object member gives false.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!it.value().isObject())
            continue;
        const QJsonObject wrapper = it.value().toObject();
        // When the wrapper carries "ALREADYLOGIN", its value alone decides, whatever the tables
        // say.
        if (hasSignInMember(wrapper))
            return !isSignedIn(wrapper);
        // A page that sends the sign-in only sometimes is taken as signed out when none of its
        // data keys came either. Example: an empty Wi-Fi state wrapper gives true, and one holding
        // any of its data keys gives false.
        const auto whenSent = signInWhenSentWrappers().constFind(it.key());
        if (whenSent != signInWhenSentWrappers().constEnd())
            return std::none_of(whenSent->cbegin(), whenSent->cend(),
                                [&wrapper](const QString& key) { return wrapper.contains(key); });
        // Otherwise the sign-in member is missing: a page that normally shows it is read as not
        // signed in, and any other page as making no statement.
        return showsSignIn(it.key());
    }
    return false;
}

bool RouterReply::signInHolds(const QJsonObject& wrapper, SignIn signIn)
{
    switch (signIn) {
    case SignIn::NotChecked:
        return true;
    case SignIn::Required:
        return isSignedIn(wrapper);
    }
    // Reached only for a value outside the two enumerators, which counts as the sign-in not
    // holding.
    return false;
}

ReplyOutcome<QJsonObject> RouterReply::wrapperOutcome(const QJsonValue& reply, const QString& key, SignIn signIn)
{
    const std::optional<QJsonObject> inner = wrapper(reply, key);
    // A missing or non-object wrapper leaves both the record and the error empty.
    if (!inner)
        return { ReplyKind::NoRecord, std::nullopt, std::nullopt };
    // The wrapper is kept as the record even for NotSignedIn; SignIn::NotChecked accepts any
    // wrapper that is present.
    return { signInHolds(*inner, signIn) ? ReplyKind::Accepted : ReplyKind::NotSignedIn, inner, std::nullopt };
}
