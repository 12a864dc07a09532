#pragma once

#include "service/net/ReplyOutcome.h"
#include "service/records/ModelMapper.h"
#include "service/records/ReplyValue.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QString>

#include <functional>
#include <optional>
#include <type_traits>

// A router page answers with one JSON object holding one member, the wrapper ("retWlanInfo",
// "retWlansetresult", "wirelessaplientInfo"), which carries the page's data, its result member and the
// sign-in state "ALREADYLOGIN". Every reader of a router reply goes through here, so that a reply that
// is not an object, or lacks its wrapper, is "no record" the same way everywhere.
// The cloud's replies have the same shape ("retLogin", "retAdd", "deviceList"...) without the sign-in
// member, and are read here too, through record<T>() with the cloud record's wrapper key: a POST reply
// that did not decode reaches its caller as nothing, which reads as no record.
//
// outcome() is the one reading a screen or flow needs: it sorts a reply into the ReplyKinds, checking in
// this order:
//   1. no wrapper (the reply is not an object, or lacks the page's wrapper object) -> NoRecord;
//   2. where the caller says the page shows the sign-in: "ALREADYLOGIN" not 1 (absent included) ->
//      NotSignedIn. Before the result, since a router that dropped the sign-in also refuses, and "not
//      signed in" is the one of the two the user can act on;
//   3. the record fails the caller's result test -> Refused;
//   4. otherwise Accepted.
// Write pages put their result in a member of their own ("Wlansetresult", "LANIPresult",
// "WIFISignalEnhancementResult"); the caller names it, and 1 means done. The administrator login says
// "RESULT" "OK" instead: a predicate. Read pages pass anyRecord. The failure callback of the same
// request gives ReplyOutcome<T>::transportFailure(error). The words for each outcome are in the kit's
// ReplyTexts.
//
//   auto saved = RouterReply::outcome<WlanSetResultModel>(reply, &WlanSetResultModel::wlansetResult);
//   auto wan = RouterReply::outcome<NetworkTypeInfoModel>(reply, RouterReply::anyRecord,
//                                                          RouterReply::SignIn::Required);
class RouterReply final
{
public:
    RouterReply() = delete;

    // Whether, and how, a page's reply shows the administrator sign-in.
    enum class SignIn {
        NotChecked, // the caller does not look (most saves: a lapsed sign-in is then a refusal)
        Required, // "ALREADYLOGIN" must read 1 (isSignedIn)
    };

    // For read pages, which have no result member: any record the wrapper gives is accepted.
    struct AnyRecord
    {
    };
    static constexpr AnyRecord anyRecord {};

    // How a record of type T says the router did what was asked.
    template<class T> class ResultTest
    {
    public:
        // A result member read as an integer, 1 = done: the rule of every write page. Number members
        // read a text "1" as 1 too.
        ResultTest(ReplyValue T::*member) // NOLINT: implicit, so callers pass &Model::member
            : m_test([member](const T& record) { return (record.*member).intValue() == 1; })
        { }
        ResultTest(int T::*member) // NOLINT
            : m_test([member](const T& record) { return record.*member == 1; })
        { }
        // Any other rule, such as "RESULT" equal to "OK".
        template<class F>
        requires(!std::is_member_pointer_v<F> && std::is_invocable_r_v<bool, const F&, const T&>)
            ResultTest(F test) // NOLINT
            : m_test(std::move(test))
        { }
        ResultTest(AnyRecord) // NOLINT
            : m_test([](const T&) { return true; })
        { }

        bool operator()(const T& record) const { return m_test(record); }

    private:
        std::function<bool(const T&)> m_test;
    };

    // The wrapper named key; nothing when the reply is not an object, or its member key is absent or
    // not an object.
    static std::optional<QJsonObject> wrapper(const QJsonValue& reply, const QString& key);

    // The record mapped from the wrapper named key (the record's own wrapperKey unless given); nothing
    // without that wrapper. Records with two wrappers (add and set of one page) pass the other key.
    template<class T> static std::optional<T> record(const QJsonValue& reply, const char* key = T::wrapperKey)
    {
        const std::optional<QJsonObject> inner = wrapper(reply, QLatin1String(key));
        if (!inner)
            return std::nullopt;
        return ModelMapper::objectWithClass<T>(*inner);
    }

    // How the page's reply ended; see the class comment for the order of the checks. key as for record().
    template<class T>
    static ReplyOutcome<T> outcome(const QJsonValue& reply, const ResultTest<T>& accepted,
                                   SignIn signIn = SignIn::NotChecked, const char* key = T::wrapperKey)
    {
        const std::optional<QJsonObject> inner = wrapper(reply, QLatin1String(key));
        if (!inner)
            return { ReplyKind::NoRecord, std::nullopt, std::nullopt };
        ReplyOutcome<T> result { ReplyKind::Accepted, ModelMapper::objectWithClass<T>(*inner), std::nullopt };
        if (!signInHolds(*inner, signIn))
            result.kind = ReplyKind::NotSignedIn;
        else if (!accepted(*result.record))
            result.kind = ReplyKind::Refused;
        return result;
    }
    // The same for list pages, whose data is an array inside the wrapper: the record is the wrapper
    // itself, and any wrapper is accepted once the sign-in holds.
    static ReplyOutcome<QJsonObject> wrapperOutcome(const QJsonValue& reply, const QString& key,
                                                    SignIn signIn = SignIn::NotChecked);
    // Whether the wrapper shows the sign-in the way signIn asks (always, for NotChecked).
    static bool signInHolds(const QJsonObject& wrapper, SignIn signIn);

    // "ALREADYLOGIN" read as the integer 1 (a text "1" too): the router counts the app as signed in as
    // administrator. Absent or any other value is not signed in.
    static bool isSignedIn(const QJsonObject& wrapper);
    // Whether "ALREADYLOGIN" is there at all, whatever its value.
    static bool hasSignInMember(const QJsonObject& wrapper);

    // The wrappers whose pages always put "ALREADYLOGIN" in them for a signed-in client: those whose
    // record declares it, and the list pages' wrappers (devices, energy saving, the network scan), which
    // carry it next to their lists. Other pages (the sign-in's own answer, the first-login state, the
    // wizard's result) never carry it, so its absence there says nothing.
    static bool showsSignIn(const QString& wrapperName);
    // The reply says the router does not count the app as signed in as administrator:
    //   - any wrapper that carries "ALREADYLOGIN" other than 1;
    //   - a wrapper that showsSignIn() without it;
    //   - the Wi-Fi state, the Wi-Fi password check and the parental list, which some firmware answers
    //     without the member while the app is signed in: a wrapper without it that carries none of the
    //     page's data (the bare wrapper the router gives a client that is not signed in). With its data
    //     the answer is the router's.
    // False for a reply without a wrapper.
    static bool saysNotSignedIn(const QJsonValue& reply);
};
