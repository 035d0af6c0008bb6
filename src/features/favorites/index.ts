export { FavoritesScreen, type FavoritesScreenProps } from './components/FavoritesScreen'
