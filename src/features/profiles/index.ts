export { ProfileSwitcher, type ProfileSwitcherProps } from './components/ProfileSwitcher'
