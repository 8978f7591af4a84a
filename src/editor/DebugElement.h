#pragma once
// The element "Execute Actions" builds for a row: the row's keyword chooses the clip action
// (or the clip animation), built from the additional parameters as typed, the choice of the
// parameters list and the chosen hotpoint id, exactly as a clip would hold it.
//
// The rows' controls: which list of choices the row offers, whether the additional
// parameters are typed or only read, and which lists can be used.

#include <functional>
#include <memory>
#include <string>

class CClipElement;

enum class EDebugChoices { None, Locations, InOut, TrueFalse, Animations };

struct SDebugRowControls {
  EDebugChoices choices = EDebugChoices::None; // what the parameters list is filled with
  bool readOnly = false;      // the additional parameters are not typed (nor checked)
  bool choiceEnabled = false; // the parameters list
  bool hotpointEnabled = false;
};
SDebugRowControls DebugRowControls(int row);

struct SDebugActionInput {
  int row = 0;
  std::string text;   // the additional parameters as typed
  std::string choice; // the parameters list's entry
  std::string hotpointId;
};

// The built element, or null with the reason in *error ("Animation doesn't exist!" when the
// chosen animation has no definition; empty for a row that builds nothing). animationId
// turns an animation's name into its definition's id (empty: none).
std::unique_ptr<CClipElement>
BuildDebugElement(const SDebugActionInput& input,
                  const std::function<std::string(const std::string&)>& animationId,
                  std::string* error);
