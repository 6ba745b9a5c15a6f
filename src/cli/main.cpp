// velmora-cli: the command-line face of the Velmora Communication Tool.
#include "commands.h"
#include "tool_app.h"
#include "tool_documents.h"

#include "model/program_version.h"

int main(int argc, char** argv) {
    using namespace velmora::cli;
    return RunToolApp(argc, argv, [](CLI::App& app, CliContext& context) {
        AddCommands(app, context);
        AddDocumentCommands(app, context, velmora::kProgramVersion);
    });
}
