#pragma once

#include "service/net/ManagedRouter.h"
#include "service/net/NetWorkManage.h"
#include "service/records/ReplyValue.h"

#include <QList>

#include <memory>

// Deletes the marked energy-saving rules, one "powersave.asp?" del request at a time, each sent after
// the reply to the one before, highest rule number first (so the router's own renumbering never moves
// a rule still to go).
// clang-format off
//
// | step    | what happens                                                                   |
// |---------|--------------------------------------------------------------------------------|
// | start   | no number: nothing. Otherwise the numbers are sorted, highest first            |
// | send    | "HEALTH_RULE_DELETE"; del with "Num" of the first number left                  |
// | reply   | PowerSaveDelresult 1: "HEALTH_RULE_DELETE_SUCCESS", else "..._FAIL"            |
// | failure | "HEALTH_RULE_DELETE_FAIL"                                                      |
// | next    | after any of the three the number goes; the next is sent, or after the last   |
// |         | the client's finished()                                                         |
// | switch  | the router the run began for is no longer the one managed at its address when |
// |         | the next is due: the rest is not sent, and the client hears finished()        |
//
// clang-format on
//
// A refusal or failure never stops the run and is not reported to the client: the list the client
// reloads at the end shows which rules remain. The run keeps itself alive through its requests and
// holds its client weakly: a client that is gone hears nothing, and the rest is still deleted.
class PowerSaveDeleteChain final : public std::enable_shared_from_this<PowerSaveDeleteChain>
{
public:
    class Client
    {
    public:
        virtual ~Client() = default;
        // The last reply (or failure) came.
        virtual void finished() = 0;
    };

    // numbers: the "Num" of every marked rule, in any order. Starts sending at once.
    // router: the router the records were read from (the screen's, BaseViewController::screenRouter()); every
    // request goes to it alone (NetWorkManage::forRouter).
    static std::shared_ptr<PowerSaveDeleteChain>
    start(const QList<ReplyValue>& numbers, const std::weak_ptr<Client>& client, const std::optional<QString>& router);
    // Highest first, digit runs compared by value ("12" before "7"); numbers absent or empty are left out.
    static QList<QString> sortedNumbers(const QList<ReplyValue>& numbers);

    bool isRunning() const { return m_running; }
    // The numbers still to delete, the one out first.
    const QList<QString>& deleArray() const { return m_deleArray; }

private:
    PowerSaveDeleteChain(QList<QString> numbers, const std::weak_ptr<Client>& client,
                         const std::optional<QString>& router);
    void deleHealthyItemByNetwork();
    void continueDeleListArray();

    QList<QString> m_deleArray;
    std::weak_ptr<Client> m_client;
    // The router pages of the router the run is for.
    NetWorkManage routerPages() const { return NetWorkManage::forRouter(m_router.mac()); }
    ManagedRouter m_router;
    bool m_running = false;
};
