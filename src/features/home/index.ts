export { HomeScreen, type HomeScreenProps } from './components/HomeScreen'
export { HomeTile } from './components/HomeTile'
