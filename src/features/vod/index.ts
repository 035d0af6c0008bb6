import { lazyNamed } from '@/lib/lazy-named'

export { seriesFavoriteKey } from './series-favorite-key'
export const MoviesScreen = lazyNamed(() => import('./components/movies-screen'), 'MoviesScreen')
export const SeriesScreen = lazyNamed(() => import('./components/series-screen'), 'SeriesScreen')
export const MovieDetailScreen = lazyNamed(() => import('./components/movie-detail-screen'), 'MovieDetailScreen')
export const SeriesDetailScreen = lazyNamed(() => import('./components/series-detail-screen'), 'SeriesDetailScreen')
export const RecentlyAddedScreen = lazyNamed(() => import('./components/recently-added-screen'), 'RecentlyAddedScreen')
