// The figure panel of the checker's window: the "FIG" button, Table 2 (List4)
// from which the crystal, a molecule or an atom's surroundings is chosen, the
// tools of Frame3 (rotations, continuous rotation with Timer1, Pause/Restart,
// Restore, scale, colour, shift, Limit View, Distance/Angle, the two label
// check boxes), and turning and scaling by dragging and the wheel on Picture1.
//
// The panel keeps its own FigureState and only reads the CrystalModel of the
// last run. Wiring it into a program takes three lines:
//
//   FigurePanel figure_{form_, platform_, files_, elements_};   // a member
//   figure_.attach();                                            // once, with the other handlers
//   figure_.runFinished(model_, reportPath);                     // after each run's summary
#pragma once
#include <optional>
#include <string>

#include "checker/crystal_model.h"
#include "checker/figure/figure_drawing.h"
#include "checker/figure/figure_state.h"
#include "shared/tables/element_data.h"
#include "shared/toolkit/form.h"
#include "shared/toolkit/platform.h"
#include "shared/toolkit/text_files.h"

namespace lyrd::checker {

class FigurePanel {
 public:
  FigurePanel(Form& form, Platform& platform, TextFiles& files, const ElementDataTable& elements);

  // Sets the handlers of Command9 (FIG), List4, Command2 to Command8,
  // Command10, Command12 to Command14, Check1, Check2, Timer1 and the drag
  // and wheel of Picture1 on the form.
  void attach();

  // The structure the figure shows from now on (kept by reference: the model
  // lives as long as the program) and the report that measurements are
  // appended to.
  // A new run: the picture, the measurement and the picks are cleared and
  // the continuous rotation stops, so that nothing of the last file's figure
  // stays beside the new one (the element colours, the label and legend
  // switches are settings and stay). `picturePath` is the name Save picture
  // proposes ("" for figure.png in the current folder).
  void runFinished(const CrystalModel& m, std::string reportPath, std::string picturePath = "");

  const FigureState& state() const { return s_; }

  // Degrees of turn per pixel of a drag, and the scale factor of one wheel step.
  static constexpr float kDragDegreesPerPixel = 0.5f;
  static constexpr float kWheelScaleStep = 1.25f;
  // The largest magnitude of a scale, an angle, a range or a depth limit the
  // figure takes: beyond it a drawing leaves every pixel it can show (and
  // the single values of the projection would overflow).
  static constexpr double kMaxFigureNumber = 1e6;

  // The handlers, also reachable directly.
  void onFig();
  void onChoose(const std::string& item);
  void onRotate(Axis axis);
  void onContinuousRotation();
  void onPauseRestart();
  void onTick();
  void onRestore();
  void onScale();
  void onColour();
  void onShift();
  void onLimitView();
  void onMeasure();
  void onCheckBoxes();
  void onEllipsoids();
  void onDrag(int dx, int dy);
  void onWheel(int steps);
  // A click on the picture at a pixel: picks the atom there (Shift adds it
  // to the atoms picked before, for a distance, an angle or a torsion).
  void onPoint(int x, int y, bool extend);
  void onLegend();
  void onGeneralView();
  void onSavePicture();

  // The working point drawn at a pixel: the frontmost atom whose circle holds
  // it, else the nearest whose circle passes within kPickPixels; 0 for none.
  int pointAt(double x, double y) const;
  static constexpr double kPickPixels = 4;

 private:
  void fillSymbols();
  // A prompt's answer, nullopt when cancelled (Cancel, Escape, the close
  // box); an empty answer given with OK counts as cancelled too where it is
  // no answer of its own (`emptyIsAnswer` false).
  std::optional<std::string> ask(const PromptRequest& request, bool emptyIsAnswer);
  // The leading number of an answer as a figure number: nullopt, with
  // " WHAT: from -LIMIT to LIMIT, Retry " in Text5 (a power of ten written 1e6),
  // when it is not finite or beyond `limit`.
  std::optional<float> figureNumber(std::string_view answer, const char* what, double limit = kMaxFigureNumber);
  // The angle of the three rotation buttons, prompted: sets cosRot and sinRot;
  // false (nothing set) when the prompt was cancelled or the angle refused.
  bool SetAngle();
  void clear();
  void redraw();
  void turn(Axis axis, float degrees);
  void chooseCrystal();
  void chooseMolecule(int M);
  void chooseCentralAtom(int c);
  // Position and label of an atom number of a measurement; false when the
  // number names no atom (or, in the crystal view, no cell corner).
  bool measuredPoint(int n, float& x, float& y, float& z, std::string& label) const;
  // The atom number of a working point, 0 when it is none.
  int atomOfPoint(int j) const;
  // The measurement of the atoms numbered, in Text5 and appended to the report.
  void showMeasurement(const std::vector<int>& numbers);
  int lastMeasurable() const;
  void appendToReport(const std::string& line);

  Form& form_;
  Platform& platform_;
  TextFiles& files_;
  const ElementDataTable& elements_;
  const CrystalModel* m_;
  std::string reportPath_;
  std::string picturePath_;
  FigureState s_;
};

}  // namespace lyrd::checker
