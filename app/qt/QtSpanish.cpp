#include "app/qt/QtSpanish.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>

namespace quorvix {

namespace {

// Texts Qt 6 shows that its Spanish catalogues do not hold: the file model's kinds of
// entry, which came from another class in Qt 5.
class CatalogueGaps : public QTranslator {
public:
  using QTranslator::QTranslator;

  bool isEmpty() const override { return false; }

  QString translate(const char* context, const char* sourceText, const char*, int) const override {
    if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
    static const struct {
      const char* english;
      const char* spanish;
    } texts[] = {
        {"Folder", "Carpeta"},          {"File Folder", "Carpeta"}, {"Drive", "Unidad"},
        {"Shortcut", "Acceso directo"}, {"Alias", "Alias"},         {"Unknown", "Desconocido"},
    };
    for (const auto& text : texts) {
      if (qstrcmp(sourceText, text.english) == 0) return QString::fromUtf8(text.spanish);
    }
    return {};
  }
};

}  // namespace

void InstallSpanishTexts(QCoreApplication& application) {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  auto* catalogue = new QTranslator(&application);
  // qt_es names qtbase_es and the rest; where it is missing, qtbase_es alone.
  if (catalogue->load(QLocale(QLocale::Spanish), QStringLiteral("qt"), QStringLiteral("_"), folder) ||
      catalogue->load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
    QCoreApplication::installTranslator(catalogue);
  }
  // Installed last, asked first; it answers only what the catalogues lack.
  QCoreApplication::installTranslator(new CatalogueGaps(&application));
}

}  // namespace quorvix
