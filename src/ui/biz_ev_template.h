// The application's event class BizEV: the enum BizCode with its flags type
// BizCodes, one value per entry of the service library's constant list.  The
// build copies this file to generated/biz_ev.h and the enum generator
// (service/tools/enum_gen) writes the class right after the marker line
// below; do not edit the generated copy.
// BizEV: generated below from "biz_def"
