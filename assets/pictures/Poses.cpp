/*
 * Defines body poses and the views they are seen from, and pairs them into the figure-code table.
 * The picture set turns each code into one file per kit colour. Each pose starts from a default
 * TPose and sets only what differs: lean, head and roll angles, a pair of angles per limb segment,
 * foot angles and where the ball sits. Some poses copy another and then change it or swap its
 * sides. A view is a turn angle, a mirror flag and, on some views, a third number.
 */
#include "Poses.h"

#include <utility>

namespace kivrano::pictures {

namespace {

// The default-constructed pose is the plain standing figure, and every other pose here changes
// only the fields it needs.
TPose Standing() { return TPose{}; }

TPose StandingWithBall() {
  TPose p;
  p.Left.Thigh = {0, 8};
  p.Right.Thigh = {0, 8};
  p.Ball = bpAt;
  // The comma operator sets all three ball coordinates in one statement. They only matter together
  // with bpAt.
  p.BallX = 0, p.BallY = 0.07f, p.BallZ = 0.15f;
  return p;
}

TPose Running() {
  TPose p;
  p.Lean = 12;
  p.Left.Thigh = {48, 5};
  p.Left.Shin = {-8, 3};
  p.Left.FootPitch = 20;
  p.Right.Thigh = {-22, 5};
  p.Right.Shin = {-70, 3};
  p.Right.FootPitch = 40;
  p.Left.UpperArm = {-35, 14};
  p.Left.ForeArm = {35, 10};
  p.Right.UpperArm = {35, 14};
  p.Right.ForeArm = {80, 6};
  return p;
}

// Running with the other leg and arm forward: seen turned, the near arm swings back clear of the
// shirt.
TPose RunningOtherStride() {
  TPose p = Running();
  // Swapping whole sides exchanges legs, arms and feet together, giving the opposite stride
  // without restating any angle.
  std::swap(p.Left, p.Right);
  return p;
}

TPose Jogging() {
  // Starting from Running means the fields not set here keep Running's values: both FootPitch
  // values (20 and 40) and the left forearm {35, 10}.
  TPose p = Running();
  p.Lean = 8;
  p.Left.Thigh = {32, 4};
  p.Left.Shin = {-5, 2};
  p.Right.Thigh = {-14, 4};
  p.Right.Shin = {-48, 2};
  p.Left.UpperArm = {-25, 12};
  p.Right.UpperArm = {25, 12};
  p.Right.ForeArm = {70, 6};
  return p;
}

// A relaxed step, for the turned views.
TPose Stepping() {
  TPose p;
  p.Lean = 3;
  p.Left.Thigh = {14, 4};
  p.Left.Shin = {-2, 2};
  p.Right.Thigh = {-10, 4};
  p.Right.Shin = {-24, 2};
  p.Right.FootPitch = 14;
  p.Left.UpperArm = {-14, 12};
  p.Left.ForeArm = {10, 8};
  p.Right.UpperArm = {14, 12};
  p.Right.ForeArm = {24, 8};
  return p;
}

// Running toward the viewer: one knee high, arms pumping.
TPose Sprinting() {
  TPose p;
  p.Lean = 10;
  p.Left.Thigh = {72, 8};
  p.Left.Shin = {-6, 4};
  p.Left.FootPitch = 25;
  p.Right.Thigh = {-8, 6};
  p.Right.Shin = {-40, 4};
  p.Right.FootPitch = 35;
  p.Left.UpperArm = {-30, 22};
  p.Left.ForeArm = {40, 30};
  p.Right.UpperArm = {40, 22};
  // This is the only forearm in the file with a negative second angle.
  p.Right.ForeArm = {110, -10};
  return p;
}

TPose CallingForTheBall() {
  TPose p;
  p.Right.UpperArm = {10, 165};
  p.Right.ForeArm = {10, 172};
  p.Left.UpperArm = {0, 14};
  return p;
}

TPose ThrowIn() {
  TPose p;
  p.Lean = -10;
  p.HeadPitch = -5;
  // Looping over pointers to both sides gives the two arms identical overhead angles.
  for (TSidePose* s : {&p.Left, &p.Right}) {
    s->UpperArm = {150, 26};
    s->ForeArm = {205, 2};
  }
  p.Left.Thigh = {22, 4};
  p.Left.Shin = {8, 2};
  p.Right.Thigh = {-12, 4};
  p.Right.Shin = {-22, 2};
  p.Right.FootPitch = 30;
  p.Ball = bpHeld;
  return p;
}

// Seen facing right, the right leg swung back before the kick.
TPose Kicking() {
  TPose p;
  p.Lean = 8;
  p.Left.Thigh = {12, 6};
  p.Left.Shin = {2, 3};
  p.Right.Thigh = {-38, 4};
  p.Right.Shin = {-105, 2};
  p.Right.FootPitch = 70;
  p.Left.UpperArm = {50, 58};
  p.Left.ForeArm = {80, 45};
  p.Right.UpperArm = {-40, 45};
  p.Right.ForeArm = {-20, 40};
  p.Ball = bpAt;
  p.BallX = 0.02f, p.BallY = 0.062f, p.BallZ = 0.27f;
  return p;
}

// Seen facing right, the right foot turned out swinging the inside of the foot at the ball.
TPose Passing() {
  TPose p;
  p.Lean = 4;
  p.Left.Thigh = {6, 6};
  p.Left.Shin = {0, 3};
  p.Left.FootTurn = 20;
  p.Left.Thigh = {4, 10};
  p.Left.Shin = {0, 6};
  p.Right.Thigh = {38, -6};
  p.Right.Shin = {30, -14};
  p.Right.FootTurn = 85;
  p.Right.FootPitch = -10;
  p.Left.UpperArm = {25, 55};
  p.Left.ForeArm = {50, 50};
  p.Right.UpperArm = {-25, 45};
  p.Right.ForeArm = {0, 40};
  p.Ball = bpAt;
  p.BallX = 0.03f, p.BallY = 0.07f, p.BallZ = 0.36f;
  return p;
}

// Goalkeeper's ready stance: knees bent, hands out at waist height.
TPose Ready() {
  TPose p;
  p.Lean = 18;
  p.HeadPitch = -14;
  for (TSidePose* s : {&p.Left, &p.Right}) {
    s->Thigh = {38, 15};
    s->Shin = {-14, 8};
    s->FootTurn = 18;
    s->UpperArm = {28, 38};
    s->ForeArm = {80, 42};
  }
  // Hands apart in height, so that both gloves show from the side.
  p.Left.ForeArm = {100, 42};
  return p;
}

// Diving to the figure's left, seen from the front: body flat, arms stretched beyond the head.
TPose Diving() {
  TPose p;
  // Roll is set only in this pose, and -78 tips the whole figure almost onto its side.
  p.Roll = -78;
  p.HeadPitch = -10;
  p.Left.UpperArm = {20, 168};
  p.Left.ForeArm = {20, 174};
  p.Right.UpperArm = {25, 160};
  p.Right.ForeArm = {25, 168};
  p.Left.Thigh = {10, 10};
  p.Left.Shin = {0, 8};
  p.Right.Thigh = {40, -5};
  p.Right.Shin = {-30, 0};
  return p;
}

// kLeft and kRight share the turn 90 and differ only in the mirror flag. Each front and back pair
// does the same.
constexpr TFigureView kFront{0, false};
constexpr TFigureView kBack{180, false};
constexpr TFigureView kRight{90, false};
constexpr TFigureView kLeft{90, true};
// The third number is given only on the diagonal views: positive on the front ones, negative on
// the back ones.
constexpr TFigureView kFrontRight{48, false, 22};
constexpr TFigureView kFrontLeft{48, true, 22};
constexpr TFigureView kBackRight{132, false, -22};
constexpr TFigureView kBackLeft{132, true, -22};

}  // namespace

const std::vector<TFigureCode>& FigureCodes() {
  // Built once on the first call and returned by reference, so the closures in PictureSet can keep
  // references to its rows. Row order sets the order of the figure files, and some rows use
  // unnamed views such as {72, false} or {148, true, -30}.
  static const std::vector<TFigureCode> codes{
      {"DV", bdGoalkeeper, Ready(), kFront},
      {"DA", bdGoalkeeper, Ready(), kBack},
      {"KR", bdGoalkeeper, Ready(), {72, false}},
      {"KL", bdGoalkeeper, Ready(), {72, true}},
      {"KAL", bdGoalkeeper, Ready(), kBackLeft},
      {"KAR", bdGoalkeeper, Ready(), kBackRight},
      {"KUL", bdGoalkeeper, Diving(), {0, true}},
      {"KUR", bdGoalkeeper, Diving(), kFront},
      {"SV", bdFieldPlayer, Standing(), kFront},
      {"SVB", bdFieldPlayer, StandingWithBall(), kFront},
      {"SVC", bdFieldPlayer, Sprinting(), {10, false}},
      {"SA", bdFieldPlayer, Standing(), kBack},
      {"SAA", bdFieldPlayer, CallingForTheBall(), kBack},
      {"SL", bdFieldPlayer, Jogging(), kLeft},
      {"SR", bdFieldPlayer, Jogging(), kRight},
      {"SVL", bdFieldPlayer, Stepping(), kFrontLeft},
      {"SVR", bdFieldPlayer, Stepping(), kFrontRight},
      {"SAL", bdFieldPlayer, Stepping(), kBackLeft},
      {"SAR", bdFieldPlayer, Stepping(), kBackRight},
      {"SPVL", bdFieldPlayer, RunningOtherStride(), kFrontLeft},
      {"SPVR", bdFieldPlayer, RunningOtherStride(), kFrontRight},
      {"SIL", bdFieldPlayer, ThrowIn(), {62, true}},
      {"SIR", bdFieldPlayer, ThrowIn(), {62, false}},
      {"TL", bdFieldPlayer, Kicking(), kLeft},
      {"TR", bdFieldPlayer, Kicking(), kRight},
      {"TVL", bdFieldPlayer, Kicking(), kFrontLeft},
      {"TVR", bdFieldPlayer, Kicking(), kFrontRight},
      {"TAL", bdFieldPlayer, Kicking(), {148, true, -30}},
      {"TAR", bdFieldPlayer, Kicking(), {148, false, -30}},
      {"PL", bdFieldPlayer, Passing(), {62, true}},
      {"PR", bdFieldPlayer, Passing(), {62, false}},
  };
  return codes;
}

}  // namespace kivrano::pictures
