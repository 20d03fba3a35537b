// The outcome panel's figures: each count in agreement with its words.
#include <gtest/gtest.h>

#include <QLabel>

#include "QtTestSupport.h"
#include "app/qt/OutcomePanel.h"

namespace quorvix {
namespace {

class OutcomePanelTest : public test::WidgetTest {
protected:
  QString FiguresOf(const TImportSummary& summary) {
    TOutcomePanel panel(nullptr);
    panel.resize(500, 150);
    panel.Show(summary, QStringLiteral("/tmp/Quorvix.log"), true);
    return panel.findChild<QLabel*>(QStringLiteral("lblOutcomeFigures"))->text();
  }
};

TEST_F(OutcomePanelTest, CountsAgreeWithTheirWords) {
  const struct {
    int count;
    bool preview;
    const char* figures;
  } cases[] = {
      {1, false,
       "<b>1</b> fila leída: <b>1</b> guardada, <b>1</b> ya existía, <b>1</b> rechazada por la base de datos.<br>"
       "No encontrados: <b>1</b> proveedor, <b>1</b> usuario, <b>1</b> centro de costos.<br><b>1</b> fila con error."},
      {2, false,
       "<b>2</b> filas leídas: <b>2</b> guardadas, <b>2</b> ya existían, <b>2</b> rechazadas por la base de datos."
       "<br>No encontrados: <b>2</b> proveedores, <b>2</b> usuarios, <b>2</b> centros de costos.<br><b>2</b> filas "
       "con error."},
      {1, true,
       "<b>1</b> fila leída: <b>1</b> se guardaría, <b>1</b> ya existe.<br>No encontrados: <b>1</b> proveedor, "
       "<b>1</b> usuario, <b>1</b> centro de costos.<br>Se agregarían: <b>1</b> nombre, <b>1</b> estado, <b>1</b> "
       "campo adicional, <b>1</b> opción. <b>1</b> fila con error."},
      {0, true,
       "<b>0</b> filas leídas: <b>0</b> se guardarían, <b>0</b> ya existen.<br>No encontrados: <b>0</b> "
       "proveedores, <b>0</b> usuarios, <b>0</b> centros de costos.<br>Se agregarían: <b>0</b> nombres, <b>0</b> "
       "estados, <b>0</b> campos adicionales, <b>0</b> opciones."},
  };
  for (const auto& c : cases) {
    const int n = c.count;
    const TImportSummary summary{n, n, n, n, n, n, n, n, c.preview, {{"Marcas", n}}, n, n, n, n, {}, {}};
    EXPECT_TRUE(FiguresOf(summary).endsWith(QString::fromUtf8(c.figures))) << FiguresOf(summary).toStdString();
  }
}

}  // namespace
}  // namespace quorvix
