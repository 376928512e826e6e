#pragma once

#include "backend/backend_context.h"
#include "core/delivery.h"

#include <cstdint>
#include <span>
#include <string>

namespace pellaro {

class RequestRouter;

// The list, favourite and task requests: eleven requests that differ only in
// the rows of one table (their path, how the body is made, which reply field
// is decrypted and how, and the labels of their failures), run by one routine.
struct ListRequest {
    enum class Body {
        Identity, // {"deviceID":..,"userToken":..}
        IdentityWithCategory, // the same with ,"category":""
        Merged, // the caller's object with the identity (and `addedKey`) set
    };
    enum class Reply {
        Unchanged, // the reply text is the answer, not parsed
        PlainField, // `field` is required; its plaintext is the answer
        ArrayInPlace, // `field`, when there, is replaced by its plaintext, an array of objects
        ObjectInPlace, // the same with a JSON object
        ContainerInPlace // the same with a JSON object or array, whichever it is
    };

    int32_t event;
    const char *name; // the request's name, for traces
    const char *path; // under "/api/"
    Body body;
    const char *addedKey; // set to "" in a merged body; null: none
    Reply reply;
    const char *field; // the encrypted reply field; null for Unchanged

    // Failure labels and statuses; null where the request has no such step.
    const char *paramLabel; // the caller's text is not a usable object (-1001, status 0)
    const char *httpLabel; // the exchange failed (-1000, status httpStatus)
    int64_t httpStatus;
    const char *replyLabel; // the reply is not a JSON object (-1001, status -2)
    const char *missingLabel; // the required field is missing (-1002, status -4)
    const char *decryptLabel; // the field fails to decode or decrypt (-1003, status -3)
    const char *plainJsonLabel; // the plaintext is not JSON of the expected kind (-1001, status -3)

    // Debug traces (lengths only, never the contents): before sending, after
    // the reply (with this heading), after decrypting.
    bool traceRequest;
    const char *replyTrace;
    bool traceDecrypted;
};

// The table, one row per request.
std::span<const ListRequest> listRequests();

// Runs one request of the table to its end on the calling worker; reports
// exactly once through `reply` (unless the library is stopping).
void runListRequest(
    const BackendContext &ctx, const ListRequest &request, const std::string &param, const EventFn &reply);

// Registers every row of the table under its event code.
void registerListRoutes(RequestRouter &router, const BackendContext &ctx);

} // namespace pellaro
