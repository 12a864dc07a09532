/*
 * Deletes rules one "Num" at a time, each request sent only after the previous one has replied or
 * failed, until the list runs out or another router is managed. start sorts the numbers with
 * sortedNumbers, builds the chain and sends the head of m_deleArray. Both callbacks of
 * deleHealthyItemByNetwork end in continueDeleListArray, which drops that head and then sends the
 * next or ends the run. The callbacks hold a shared_ptr to the chain, so it lives for as long as a
 * request is out.
 */
#include "PowerSaveDeleteChain.h"

#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/records/router/PowerSaveDelResultModel.h"
#include "service/util/RuleNumbers.h"

#include <algorithm>

// m_router is fixed here from the router given to start, so later isStill checks compare against
// the router the run began for, not the one current at each reply.
PowerSaveDeleteChain::PowerSaveDeleteChain(QList<QString> numbers, const std::weak_ptr<Client>& client,
                                           const std::optional<QString>& router)
    : m_deleArray(std::move(numbers))
    , m_client(client)
    , m_router(ManagedRouter::of(router))
{ }

QList<QString> PowerSaveDeleteChain::sortedNumbers(const QList<ReplyValue>& numbers)
{
    QList<QString> result;
    for (const ReplyValue& number : numbers) {
        const QString text = number.text();
        // Empty texts are dropped, so no request is ever sent with an empty "Num".
        if (!text.isEmpty())
            result.append(text);
    }
    // stable_sort with compare > 0 puts greater numbers first and keeps equal ones in input order;
    // for example "3", "12", "7" becomes "12", "7", "3".
    std::stable_sort(result.begin(), result.end(),
                     [](const QString& a, const QString& b) { return RuleNumbers::compare(a, b) > 0; });
    return result;
}

std::shared_ptr<PowerSaveDeleteChain> PowerSaveDeleteChain::start(const QList<ReplyValue>& numbers,
                                                                  const std::weak_ptr<Client>& client,
                                                                  const std::optional<QString>& router)
{
    // Built with new because the constructor is private; it must be owned by a shared_ptr before
    // the first send, since deleHealthyItemByNetwork calls shared_from_this.
    std::shared_ptr<PowerSaveDeleteChain> run(new PowerSaveDeleteChain(sortedNumbers(numbers), client, router));
    // With no usable number nothing is sent, m_running stays false and the client never hears
    // finished().
    if (!run->m_deleArray.isEmpty()) {
        run->m_running = true;
        run->deleHealthyItemByNetwork();
    }
    return run;
}

void PowerSaveDeleteChain::deleHealthyItemByNetwork()
{
    UsageAnalyticsClient::event(QStringLiteral("HEALTH_RULE_DELETE"));
    // Both callbacks capture this, so the chain outlives its last outside owner until the reply or
    // failure arrives.
    const auto self = shared_from_this();
    routerPages().RouterDelPowerGetHttpWithParams(
        QueryParams { { QStringLiteral("Num"), m_deleArray.first() } },
        [self](const QJsonValue& reply) {
            const bool done
                = RouterReply::outcome<PowerSaveDelResultModel>(reply, &PowerSaveDelResultModel::PowerSaveDelresult)
                      .accepted();
            UsageAnalyticsClient::event(done ? QStringLiteral("HEALTH_RULE_DELETE_SUCCESS")
                                             : QStringLiteral("HEALTH_RULE_DELETE_FAIL"));
            // The verdict only picks the analytics event; a refused delete still moves on to the
            // next number.
            self->continueDeleListArray();
        },
        [self](const std::optional<HttpTool::Error>&) {
            UsageAnalyticsClient::event(QStringLiteral("HEALTH_RULE_DELETE_FAIL"));
            self->continueDeleListArray();
        });
}

void PowerSaveDeleteChain::continueDeleListArray()
{
    // The head is always the number just sent, because a send happens only while the list is
    // non-empty.
    m_deleArray.removeFirst();
    // The rules left are that router's: under the same numbers, the router now at hand has its own.
    if (!m_router.isStill())
        m_deleArray.clear();
    if (!m_deleArray.isEmpty()) {
        deleHealthyItemByNetwork();
        return;
    }
    // m_running is cleared before finished(), so a client that checks isRunning from that callback
    // sees the run as over.
    m_running = false;
    if (const auto client = m_client.lock())
        client->finished();
}
