#pragma once

#include "backend/backend_context.h"
#include "core/delivery.h"

#include <string>

namespace pellaro {

class RequestRouter;

// The user's account at the backend.  Each function runs on the worker of its
// request, sends one POST and ends with exactly one event through `cb`: its
// success event (msg1 0) or 9999 with a status in msg1 and the error envelope
// (or the server's refusal with the label spliced in).  Caller texts that must
// be JSON objects are refused (-1001) before anything is sent when they are
// not one.

// Registration; a successful reply's "userToken" becomes the user token.
void UserRegRequest(const BackendContext &ctx, const std::string &registration, const EventFn &cb);
// The user record, decrypted.
void GetUserInfo(const BackendContext &ctx, const EventFn &cb);
// Logout; the reply's "userToken" replaces the user token.
void LogoutUserInfo(const BackendContext &ctx, const EventFn &cb);
// Login by name and password / by phone number and SMS code; the user record's
// "userToken", when it has one, becomes the user token.
void LoginByName(const BackendContext &ctx, const std::string &credentials, const EventFn &cb);
void LoginByPhone(const BackendContext &ctx, const std::string &credentials, const EventFn &cb);
// The daily prize draw.
void GetUserPrize(const BackendContext &ctx, const EventFn &cb);
// The image captcha that precedes an SMS code; any reply is passed on.
void GetSmsImageCaptcha2(const BackendContext &ctx, const std::string &request, const EventFn &cb);
// The SMS code for `phone`, unlocked by the captcha text; any reply is passed on.
void SendSms2(
    const BackendContext &ctx, const std::string &phone, const std::string &captcha, const EventFn &cb);

// The account rows of BizNet.
void registerAccountRoutes(RequestRouter &router, const BackendContext &ctx);

} // namespace pellaro
