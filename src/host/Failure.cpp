// One mapping from the host's failures to exit statuses (see failure_status in Host.hpp).
#include "engine/OutsideFiles.hpp"
#include "engine/Settings.hpp"
#include "engine/storage/Storage.hpp"
#include "host/FrontEnd.hpp"
#include "host/Host.hpp"
#include "host/RecordingBytes.hpp"

namespace steppe::host {

// Call it from inside a catch block: the bare throw raises the exception being handled again, so
// that its type picks the clause, and with none being handled the program terminates. The context
// goes before the message just for the types that pass through report; script, window and
// outside-file errors print without it. An exception of a type not listed goes on to the caller.
int failure_status(Output& output, const std::string& context) {
    const auto report = [&](const char* what) {
        output.error(context.empty() ? std::string(what) : context + ": " + what);
        return status_usage;
    };
    try {
        throw;
    } catch (const ScriptError& e) {
        output.error(e.file(), e.line(), e.message());
        return status_usage;
    } catch (const FrontEndError& e) {
        output.error(std::string("--window: ") + e.what());
        return status_usage;
    } catch (const StartupError& e) {
        return report(e.what());
    } catch (const engine::SettingsError& e) {
        return report(e.what());
    } catch (const engine::StorageError& e) {
        return report(e.what());
    } catch (const recording::RecordingError& e) {
        return report(e.what());
    } catch (const engine::OutsideFileError& e) {
        output.error(e.what());  // it names its file already
        return status_usage;
    }
}

}  // namespace steppe::host
