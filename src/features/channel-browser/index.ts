export { ChannelSidebar, type ChannelSidebarProps } from './components/channel-sidebar'
export { ManageCategoriesModal } from './components/manage-categories-modal'
export type { ManageableCategory } from './category-selection'
