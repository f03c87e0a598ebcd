#pragma once
// The toolkit's own texts (standard buttons, file dialog, context menus) in
// Brazilian Portuguese, whatever the user's locale: the whole interface is
// Portuguese, and a box asking in Portuguese must not answer "Yes"/"No".
#include <QString>

// The folder of the system's Qt translations.
QString QtTranslationsFolder();

// Installs Qt's own pt_BR catalogue into the running application; false when
// the system has none (the texts stay English).
bool LoadPortugueseTexts();
