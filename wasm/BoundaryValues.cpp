/*
 * Turns conversion results and errors into plain JS objects for the WebAssembly boundary, and
 * copies JS byte arrays into module memory. Counts go out as doubles, JS's number type. reportOf
 * nests budgetObject. currentFailure, called from a catch block, rethrows the pending exception
 * and maps it, through kindName, to a {ok: false, kind, message} object.
 */
#include "wasm/BoundaryValues.h"

#include <new>

#include "common/Error.h"
#include "common/Messages.h"
#include "convert/ConversionService.h"
#include "convert/LayoutNames.h"
#include "convert/ReportText.h"
#include "wasm/JsSink.h"

namespace corvalen::wasm {

using emscripten::val;

namespace {

val budgetObject(const convert::BudgetOutcome& budget)
{
    val object = val::object();
    object.set("maxBytes", static_cast<double>(budget.maxBytes));
    object.set("originalColours", static_cast<double>(budget.originalColours));
    object.set("colours", static_cast<double>(budget.colours));
    // Scale is kept in eighths, so 6 eighths gives 75 percent.
    object.set("scalePercent", budget.scaleEighths * 12.5);
    object.set("psnr", budget.closeness);
    object.set("changed", budget.changed);
    return object;
}

const char* kindName(ErrorKind kind)
{
    switch (kind) {
    case ErrorKind::outOfMemory:
        return "outOfMemory";
    case ErrorKind::outOfResources:
        return "outOfResources";
    case ErrorKind::tooLarge:
        return "tooLarge";
    case ErrorKind::notValid:
        return "notValid";
    case ErrorKind::readError:
        return "readError";
    case ErrorKind::writeError:
        return "writeError";
    case ErrorKind::cannotOpen:
        return "cannotOpen";
    case ErrorKind::cannotCreate:
        return "cannotCreate";
    case ErrorKind::notAPicture:
        return "notAPicture";
    }
    // Reached only for a value that matches no enumerator.
    return "notValid";
}

} // namespace

std::vector<std::uint8_t> bytesOf(const val& array)
{
    std::vector<std::uint8_t> bytes(array["length"].as<std::size_t>());
    // A typed view over the vector lets one JS set() call copy the whole array; an empty array
    // gives an empty vector.
    val(emscripten::typed_memory_view(bytes.size(), bytes.data())).call<void>("set", array);
    return bytes;
}

val reportOf(const convert::ConversionOutcome& outcome)
{
    val object = val::object();
    object.set("layout", std::string(convert::nameOf(outcome.layout)));
    object.set("width", outcome.width);
    object.set("height", outcome.height);
    // Converting to double before multiplying keeps large sizes from int overflow: width 40 at
    // scale 3 gives 120.
    object.set("drawnWidth", static_cast<double>(outcome.width) * outcome.scale);
    object.set("drawnHeight", static_cast<double>(outcome.height) * outcome.scale);
    object.set("colours", static_cast<double>(outcome.colours));
    object.set("cells", static_cast<double>(outcome.cells));
    object.set("bytes", static_cast<double>(outcome.bytes));
    // The field is null when the outcome has no budget.
    object.set("budget", outcome.budget ? budgetObject(*outcome.budget) : val::null());
    object.set("line", convert::reportLine(outcome));
    object.set("note", convert::budgetNote(outcome));
    object.set("cutNote", convert::cutNote(outcome));
    return object;
}

val failure(const char* kind, const std::string& message)
{
    val object = val::object();
    object.set("ok", false);
    object.set("kind", std::string(kind));
    object.set("message", message);
    return object;
}

val currentFailure()
{
    try {
        // Rethrows the exception being handled; with none, throw; calls std::terminate.
        throw;
    } catch (const Stopped&) {
        return failure("stopped", "stopped");
    } catch (const convert::BudgetNotMet& error) {
        return failure("cannotFit", error.what());
    } catch (const Error& error) {
        return failure(kindName(error.kind()), error.what());
    } catch (const std::bad_alloc&) {
        return failure("outOfMemory", std::string(messages::outOfMemory.text));
    } catch (const std::exception& error) {
        return failure("internal", error.what());
    }
}

} // namespace corvalen::wasm
