#pragma once
// The job screens of the shipping side: the sea job screens and the milestone entry.
class FormRegistry;

void RegisterJobScreens(FormRegistry& forms);
