export { PlaceholderHome } from './components/placeholder-home'
