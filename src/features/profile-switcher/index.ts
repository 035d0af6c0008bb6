export { ProfileSwitcher, type ProfileSwitcherProps } from './components/profile-switcher'
