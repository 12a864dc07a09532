#pragma once

#include "RequestOutcome.h"

#include <QString>

// Signs in to the emulated cloud as one of its demo accounts (their password is "vestaro2024"), as
// the cloud login screen does; what the request's callbacks received.
RequestOutcome cloudSignIn(const QString& account);
