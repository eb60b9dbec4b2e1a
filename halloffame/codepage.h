// Windows-1251, the code page of the hall-of-fame and players files, for
// texts held as the files hold them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QChar>
#include <QString>

namespace brikolo {

bool FitsCp1251(QChar ch);
// Nothing when any character cannot be held: text is refused, never thinned.
std::optional<std::string> ToCp1251(const QString& text);
QString FromCp1251(std::string_view bytes);

}  // namespace brikolo
