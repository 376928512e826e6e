#include "cloud/routes.h"

#include "cloud/ocr_client.h"
#include "cloud/ots_client.h"
#include "core/app_config.h"
#include "core/request_router.h"
#include "core/trace.h"

#include <pellaro/biz.h>

namespace pellaro {
namespace {

// What a word-selection translation reports when the settings name a language
// that the list does not have: nothing could be asked of the service.
constexpr std::string_view kNoLanguage = "Translation language not available!";

// Word-selection translation: `param1` is the selected text.
void runSelectionTranslation(const ots::Context &translation, const Request &request)
{
    const AppConfigValues config = translation.config.snapshot();
    const auto from = config.language(config.HuaCiTransCodeFromIndex);
    const auto to = config.language(config.HuaCiTransCodeToIndex);
    if (!from || !to) {
        trace::line("otsTrans: language index outside the language list");
        request.reply(CB_EV_XUNFEI_HUACI_OTS_FINISH, -1, 0, kNoLanguage);
        return;
    }
    ots::otsTrans(translation, request.param1, CB_EV_XUNFEI_HUACI_OTS_FINISH, request.reply, from->transCode,
        to->transCode, 0);
}

} // namespace

void registerCloudRoutes(RequestRouter &router, const ots::Context &translation)
{
    router.add(CB_EV_XUNFEI_HUACI_OTS_FINISH,
        [translation](const Request &request) { runSelectionTranslation(translation, request); });
}

void runOcr(const ocr::Context &recognition, const ots::Context &translation, const EventFn &events,
    const std::string &imageBase64, int64_t run)
{
    // The caller tells its runs apart by msg2: a slow run's late answer must
    // not pass for the answer of a newer one.
    const EventFn deliver = [&events, run](int32_t event, int64_t msg1, int64_t, std::string_view text) {
        events(event, msg1, run, text);
    };
    // The result handler: a recognised text is translated first, so that the
    // translation reaches the application before the text itself.
    ocr::ocr(recognition, imageBase64,
        [&translation, &deliver](int32_t event, int64_t msg1, int64_t msg2, std::string_view text) {
            const AppConfigValues config = translation.config.snapshot();
            const auto from = config.language(config.OcrTransCodeFromIndex);
            const auto to = config.language(config.OcrTransCodeToIndex);
            const std::string source = from ? from->transCode : std::string();
            const std::string target = to ? to->transCode : std::string();
            trace::line("----> " + std::to_string(msg1) + " <" + std::to_string(text.size()) + " bytes> "
                + source + " " + target + " <----");
            if (event == CB_EV_XUNFEI_OCR_FINISH && msg1 == 1 && from && to)
                ots::otsTrans(translation, text, CB_EV_XUNFEI_OCR_OTS_FINISH, deliver, source, target, 0);
            deliver(event, msg1, msg2, text);
        });
}

} // namespace pellaro
