#include "app/command.h"

#include "app/text_output.h"
#include "app/usage_error.h"
#include "kymora/hostobjects/application_object.h"
#include "kymora/hresult_text.h"
#include "kymora/hostobjects/host_objects_registration.h"
#include "kymora/hostobjects/journal_text.h"
#include "kymora/hostobjects/module_library.h"
#include "kymora/hostobjects/registration_journal.h"

#include <cstdio>
#include <filesystem>

namespace app {

namespace {

namespace hostobjects = kymora::hostobjects;

constexpr OptionSpec modules_options[] = {{"--module", "-m", true}};

std::string modules_help()
{
    return "usage: kymora modules [--module FILE]\n"
           "\n"
           "Loads the module library (libtavrin.so beside kymora, or FILE), calls its\n"
           "DllRegisterClassObjects with the host's application object, prints what the host's\n"
           "class registry, message factory and unit-test registry received, in arrival order,\n"
           "and unloads it again.\n";
}

int modules_main(const Arguments& arguments)
{
    if (!arguments.positional().empty()) throw UsageError("modules takes no file names");
    const std::filesystem::path path =
        arguments.value("--module").value_or(hostobjects::module_beside_program().string());
    const hostobjects::HostObjectsRegistration hostObjects;
    hostobjects::ModuleLibrary module(path);
    const HRESULT result = module.register_class_objects(hostobjects::application_object());
    std::printf("%s: DllRegisterClassObjects answered %s\n", path.string().c_str(),
                kymora::hresult_text(result).c_str());
    const auto entries = hostobjects::registration_journal().entries_of(module.load());
    for (std::size_t i = 0; i < entries.size(); ++i)
        std::printf("%3zu  %s\n", i + 1, utf8(hostobjects::entry_text(entries[i])).c_str());
    module.unload();
    return 0;
}

}  // namespace

const Command modules_command{
    "modules", "modules [--module FILE]", "load the module and list what it registers", modules_options,
    modules_help, modules_main};

}  // namespace app
