// Likelihood computations: the uniform generator, random rearrangements,
// the search for the deepest mirrored structure with the estimate of the
// reordering likelihood L, L in closed form and counted exactly, the
// chiastic likelihood P, and the progress the long ones report.
// The dialogue's own engine, shaped by its data model: other programs compute
// through chiasm/calculation.h, which checks every request first.
#pragma once

#include "likelihood/chiasm.h"
#include "likelihood/chiastic_likelihood.h"
#include "likelihood/closed_form.h"
#include "likelihood/depth_search.h"
#include "likelihood/estimate.h"
#include "likelihood/exact_count.h"
#include "likelihood/generator.h"
#include "likelihood/likelihood_result.h"
#include "likelihood/limits.h"
#include "likelihood/rearrangement.h"
#include "likelihood/work_progress.h"
