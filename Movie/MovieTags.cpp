/*
 * Creates a Movie widget for every "Movie" tag in the layouts. The controller factory is left
 * untouched.
 */
#include "Movie/MovieTags.h"

#include "Movie/Movie.h"

void RegisterMovieTags(WidgetFactory& widgets, ControllerFactory& /*controllers*/)
{
    widgets.Register("Movie", &CreateWidget<Movie>);
}
