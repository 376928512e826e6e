// pellaro_enum_gen MODE [biz_def [biz_ev.h]]: see enum_gen.h.
#include "enum_gen/enum_gen.h"

#include <string>
#include <vector>

int main(int argc, char **argv)
{
    return pellaro::enumgen::run(std::vector<std::string>(argv + 1, argv + argc));
}
