export {
  INITIAL_NAVIGATION,
  setDialogOpen,
  showScreen,
  useNavigationStore,
  type CatalogueStart,
  type DesktopScreen,
  type DialogName,
  type NavigationState,
} from './store'
export { afterScreenShown, screenCommitted } from './screen-shown'
