#include "device/hid/command_report.h"

CommandReport::CommandReport(std::uint8_t command, std::optional<std::uint8_t> argument)
{
    bytes_[0] = kReportId;
    // The length counts from itself through the last argument byte.
    bytes_[1] = argument ? 3 : 2;
    bytes_[2] = command;
    if (argument)
        bytes_[3] = *argument;
}
