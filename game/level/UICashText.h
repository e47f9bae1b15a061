#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeRegistry.h"

// The cash label: shows the cash at level start and counts up to the new total on demand.
class UICashText : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<UICashText>& t);

  static constexpr float kCountSeconds = 0.5f;

  // Shows the progress holder's cash as a plain number and remembers it.
  void Start() override;
  // Counts from the remembered cash to the progress holder's current cash, in "N0" form.
  void SetMoney();

  int shownAtStart() const { return actual; }

 private:
  int actual = 0;
};
