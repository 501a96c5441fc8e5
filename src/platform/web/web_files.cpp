/*
 * Passes SaveFiles on to the page's Module.quellmarPage.saveFiles, which does the writing.
 */
#include "platform/web/web_files.h"

#include <emscripten.h>

EM_JS(void, quellmar_save_files, (), { Module.quellmarPage.saveFiles(); });

namespace platform::web {

void SaveFiles() { quellmar_save_files(); }

}  // namespace platform::web
