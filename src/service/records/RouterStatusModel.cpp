#include "RouterStatusModel.h"

bool RouterStatusModel::isFristLogin() const
{
    return m_fristLoginRouters.contains(routerMac);
}

void RouterStatusModel::setIsFristLogin(bool yes)
{
    if (!yes)
        m_fristLoginRouters.removeAll(routerMac);
    else if (!isFristLogin())
        m_fristLoginRouters.append(routerMac);
}
