#pragma once

#include "service/net/HttpTool.h"

#include <optional>

// How one request to the router ended, in the terms a screen words it in. RouterReply::outcome() sorts
// a reply into one of these; a failure callback makes TransportFailure.
enum class ReplyKind {
    Accepted, // the wrapper came, the sign-in holds where the page shows it, and the record passes its test
    Refused, // the wrapper came but the record fails its test: a write page's result other than 1
    NotSignedIn, // the page's "ALREADYLOGIN" says the administrator sign-in does not hold
    NoRecord, // an answer came, but not an object holding the page's wrapper
    TransportFailure, // the failure callback: no answer, an HTTP error, or a reply the transport refused
};

template<class T> struct ReplyOutcome
{
    ReplyKind kind = ReplyKind::NoRecord;
    // The record mapped from the wrapper. Kept for Refused and NotSignedIn as well, since screens still
    // read it then (the error code of a refused password change, the form values of a load whose
    // sign-in lapsed); empty for NoRecord and TransportFailure.
    std::optional<T> record;
    // What the transport reported, for TransportFailure only; empty there too when the reply arrived but
    // did not decode or said "error": 1.
    std::optional<HttpTool::Error> error;

    bool accepted() const { return kind == ReplyKind::Accepted; }

    // The outcome a request's failure callback stands for: pass the callback's argument.
    static ReplyOutcome transportFailure(const std::optional<HttpTool::Error>& failure)
    {
        return { ReplyKind::TransportFailure, std::nullopt, failure };
    }
};
